/*
 * Conditions a float buffer and stores it as 16-bit sound. Finish works in place and sets the peak
 * last, because the filter, the fades and the centring all change the level. WriteWav gets its
 * samples from ToPcm and puts out numbers low byte first, as the format needs on any machine.
 */
#include "synth.h"

#include <algorithm>
#include <cstdio>

namespace synth {

void Finish(Buffer& b, double fadeInSeconds, double fadeOutSeconds, double peak) {
  if (b.empty()) return;
  // Take out the mean first, then anything below 25 Hz.
  double sum = 0;
  for (float v : b) sum += v;
  float mean = static_cast<float>(sum / static_cast<double>(b.size()));
  HighPass hp;
  // The filter starts from zero, so an offset left in would enter it as a step.
  for (float& v : b) v = hp.Run(v - mean, 25.0);
  size_t n = b.size();
  // A fade longer than the sound is cut to its length; overlapping fades multiply.
  size_t in = std::min(n, static_cast<size_t>(Samples(fadeInSeconds)));
  size_t out = std::min(n, static_cast<size_t>(Samples(fadeOutSeconds)));
  // Raised-cosine fades: no step at either end.
  for (size_t i = 0; i < in; i++)
    b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in)));
  for (size_t i = 0; i < out; i++)
    b[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out)));
  // The high-pass can leave a residue; centre once more after fading.
  sum = 0;
  for (float v : b) sum += v;
  mean = static_cast<float>(sum / static_cast<double>(n));
  if (std::fabs(mean) > 1e-6f) {
    for (size_t i = 0; i < n; i++) {
      // Half a sine averages 2/pi, so the factor pi/2 removes the whole mean while hardly touching
      // the faded ends.
      double w = std::sin(kPi * static_cast<double>(i) / static_cast<double>(n));
      b[i] -= mean * static_cast<float>(w * kPi / 2.0);
    }
  }
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  // Silence stays as it is instead of dividing by zero.
  if (top > 0) {
    float g = static_cast<float>(peak) / top;
    for (float& v : b) v *= g;
  }
}

std::vector<int16_t> ToPcm(const Buffer& b) {
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); i++) {
    double v = std::clamp(static_cast<double>(b[i]), -1.0, 1.0) * 32767.0;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

namespace {
void Put16(std::FILE* f, unsigned v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}
void Put32(std::FILE* f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}
}  // namespace

bool WriteWav(const std::string& path, const Buffer& b) {
  std::vector<int16_t> pcm = ToPcm(b);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for the data chunk's
  // head.
  Put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, dataBytes);
  for (int16_t s : pcm) Put16(f, static_cast<uint16_t>(s));
  bool ok = std::ferror(f) == 0;
  // Closing flushes the last bytes, so it can fail too; it comes first so that the file is closed
  // either way.
  return std::fclose(f) == 0 && ok;
}

}  // namespace synth
