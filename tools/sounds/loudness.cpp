/*
 * Turns WAV files into samples and measures their loudness, peak, tail and spectrum. The loudness
 * figures share one preparation: Weigh filters every channel and stores running sums of power per
 * block, and the window functions then take differences of those sums, so Weigh has to run first.
 * Peak, tail and spectrum work on the raw samples instead. Results in decibels fall back to a
 * fixed floor when there is nothing to measure.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace loudness {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Stands in for minus infinity; it lies under the -70 gates below, so silent windows drop out of
// the gated figures.
constexpr double kSilence = -120.0;

// The top byte is widened first because shifting a value of 128 or more left by 24 would not fit a
// signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A second-order section in direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must move down before the newer one is overwritten, or both delays would
    // hold the same sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K-weighting curve for any rate (the analogue
// prototype's corner frequencies, gains and Q, put through the bilinear
// transform), so 44.1 kHz files are weighted exactly like 48 kHz ones.
void KWeighting(int rate, Biquad* shelf, Biquad* highPass) {
  // The shelf leaves the lowest frequencies unchanged and rises to a factor of vh, about 1.585 or
  // +4 dB, at the top. Assigning the whole struct also zeroes the filter's history.
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(kPi * f0 / rate);
  double vh = std::pow(10.0, gain / 20.0);
  double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  *shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(kPi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  *highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double Lufs(double meanPower) { return meanPower > 1e-12 ? -0.691 + 10.0 * std::log10(meanPower) : kSilence; }

// 400 ms in 10 ms blocks.
constexpr size_t kWindow = 40;

// Loudness of padded blocks [start, start + length).
double Window(const Weighted& w, size_t start, size_t length) {
  // The difference of two running sums is the power inside the window, whatever its length. The
  // length must not be zero, and start + length may not pass the last index of sums.
  return Lufs((w.sums[start + length] - w.sums[start]) / static_cast<double>(length * w.blockFrames));
}

// In-place radix-2 transform; the size is a power of two.
void Fft(std::vector<std::complex<double>>& x) {
  size_t n = x.size();
  // The factors are kept between calls and rebuilt only when the size changes.
  static std::vector<std::complex<double>> twiddle;
  if (twiddle.size() != n / 2) {
    twiddle.resize(n / 2);
    for (size_t k = 0; k < n / 2; k++) twiddle[k] = std::polar(1.0, -2.0 * kPi * static_cast<double>(k) / static_cast<double>(n));
  }
  // Puts the input in bit-reversed order by counting j upwards from its top bit: for n = 8 it runs
  // 0, 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Each pass joins pairs of half-length transforms. One table serves all passes by stride: for n
  // = 2048, len = 2 uses only entry 0 and len = 2048 uses every entry.
  for (size_t len = 2; len <= n; len <<= 1) {
    size_t stride = n / len;
    for (size_t i = 0; i < n; i += len) {
      for (size_t k = 0; k < len / 2; k++) {
        std::complex<double> u = x[i + k], v = x[i + k + len / 2] * twiddle[k * stride];
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace

bool ReadWav(const std::string& path, Audio* audio) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0) bytes.resize(static_cast<size_t>(size));
    std::rewind(f);
  }
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  int format = 0, channels = 0, rate = 0, bits = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    size_t size = Le32(chunk + 4);
    size_t body = pos + 8;
    // Streamed writers leave the data size unknown: take what is there.
    if (size > bytes.size() - body) size = bytes.size() - body;
    // Sixteen bytes are needed because the bit depth sits at offsets 14 and 15.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = Le16(bytes.data() + body);
      channels = Le16(bytes.data() + body + 2);
      rate = static_cast<int>(Le32(bytes.data() + body + 4));
      bits = Le16(bytes.data() + body + 14);
      // The extensible form carries the real format in its sub-format.
      if (format == 0xFFFE && size >= 26) format = Le16(bytes.data() + body + 24);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Both are still zero if no usable format chunk came before the data, so such a file is
      // refused.
      if (channels < 1 || rate < 1) return false;
      audio->rate = rate;
      audio->channels = channels;
      audio->samples.clear();
      const uint8_t* d = bytes.data() + body;
      audio->samples.reserve(bits >= 8 ? size / static_cast<size_t>(bits / 8) : 0);
      if (format == 1 && bits == 16) {
        for (size_t i = 0; i + 1 < size; i += 2)
          audio->samples.push_back(static_cast<float>(static_cast<int16_t>(Le16(d + i))) / 32768.0f);
      } else if (format == 3 && bits == 32) {
        for (size_t i = 0; i + 3 < size; i += 4) {
          uint32_t u = Le32(d + i);
          float v;
          std::memcpy(&v, &u, 4);
          audio->samples.push_back(v);
        }
      } else {
        return false;
      }
      // Drops an incomplete last frame, so 7 stereo samples become 6; code that indexes by frame
      // and channel relies on this.
      audio->samples.resize(audio->samples.size() - audio->samples.size() % static_cast<size_t>(channels));
      return true;
    }
    // RIFF chunks start on even offsets, so a body of 5 bytes is followed by one padding byte.
    pos = body + size + (size & 1);
  }
  return false;
}

Weighted Weigh(const Audio& a) {
  Weighted w;
  w.blockFrames = static_cast<size_t>(std::max(1, a.rate / 100));
  w.pad = kWindow;
  size_t frames = a.Frames();
  // Rounds up so that the last partial block counts: 1000 frames at 44.1 kHz make 3 blocks of 441,
  // or 83 with the padding.
  w.blocks = (frames + w.blockFrames - 1) / w.blockFrames;
  size_t total = w.blocks + 2 * w.pad;
  w.sums.assign(total + 1, 0.0);
  std::vector<Biquad> shelf(static_cast<size_t>(a.channels)), hp(static_cast<size_t>(a.channels));
  for (int c = 0; c < a.channels; c++) KWeighting(a.rate, &shelf[static_cast<size_t>(c)], &hp[static_cast<size_t>(c)]);
  // The silence before the sound needs no filtering; after it, the filters
  // ring on into the padding.
  size_t channels = static_cast<size_t>(a.channels);
  for (size_t b = w.pad; b < total; b++) {
    double power = 0;
    for (size_t i = 0; i < w.blockFrames; i++) {
      size_t frame = (b - w.pad) * w.blockFrames + i;
      for (size_t c = 0; c < channels; c++) {
        double x = frame < frames ? a.samples[frame * channels + c] : 0.0;
        double y = hp[c].Run(shelf[c].Run(x));
        power += y * y;
      }
    }
    // Holds this block's own power for now; the loop below turns the entries into running sums,
    // with sums[0] staying zero.
    w.sums[b + 1] = power;
  }
  for (size_t i = 0; i < total; i++) w.sums[i + 1] += w.sums[i];
  return w;
}

double MomentaryMax(const Weighted& w) {
  double best = kSilence;
  // A short sound is averaged over the full window: 5 blocks of steady power read about 9 dB under
  // their own level, as 10 log10(5/40) is -9.
  for (size_t start = 0; start + kWindow < w.sums.size(); start++) best = std::max(best, Window(w, start, kWindow));
  return best;
}

double Integrated(const Weighted& w) {
  std::vector<double> blocks;
  // Only windows wholly inside the sound count, so one shorter than 40 blocks gives kSilence.
  for (size_t start = w.pad; start + kWindow <= w.pad + w.blocks; start += kWindow / 4) {
    double p = Window(w, start, kWindow);
    // Undoes Lufs, because the means must be taken over power and not over decibels.
    if (p > -70.0) blocks.push_back(std::pow(10.0, (p + 0.691) / 10.0));
  }
  if (blocks.empty()) return kSilence;
  double mean = 0;
  for (double p : blocks) mean += p;
  mean /= static_cast<double>(blocks.size());
  // The relative gate comes from the blocks that passed the absolute one: a mean of -20 drops
  // everything at or below -30.
  double gate = Lufs(mean) - 10.0;
  double gated = 0;
  int count = 0;
  for (double p : blocks) {
    if (Lufs(p) > gate) {
      gated += p;
      count++;
    }
  }
  return count ? Lufs(gated / count) : kSilence;
}

std::vector<double> Stretches(const Weighted& w, double seconds) {
  size_t len = static_cast<size_t>(std::lround(seconds * 100));
  std::vector<double> out;
  // A length that rounds to zero blocks would never advance, hence the check. Ten seconds in
  // 3-second stretches give three values, and the last 100 blocks are left out.
  for (size_t start = w.pad; len > 0 && start + len <= w.pad + w.blocks; start += len) out.push_back(Window(w, start, len));
  return out;
}

double ShortTermMedian(const Weighted& w) {
  std::vector<double> values;
  for (size_t start = w.pad; start + 300 <= w.pad + w.blocks; start += 50) {
    double v = Window(w, start, 300);
    if (v > -70.0) values.push_back(v);
  }
  if (values.empty()) return kSilence;
  std::sort(values.begin(), values.end());
  // With an even count this is the upper of the two middle values.
  return values[values.size() / 2];
}

double PeakDb(const Audio& a) {
  float top = 0;
  for (float v : a.samples) top = std::max(top, std::fabs(v));
  return top > 0 ? 20.0 * std::log10(top) : kSilence;
}

double TailSeconds(const Audio& a, double thresholdDb) {
  float limit = static_cast<float>(std::pow(10.0, thresholdDb / 20.0));
  size_t frames = a.Frames();
  size_t last = 0;
  bool any = false;
  for (size_t i = 0; i < a.samples.size(); i++) {
    // A sample in any channel counts. At -60 dB the limit is 0.001; if nothing reaches it, the
    // whole length is returned as tail.
    if (std::fabs(a.samples[i]) >= limit) {
      last = i / static_cast<size_t>(a.channels);
      any = true;
    }
  }
  if (!any) return a.Seconds();
  return static_cast<double>(frames - 1 - last) / a.rate;
}

Spectrum Analyse(const Audio& a) {
  const size_t n = 2048;
  std::vector<double> hann(n);
  for (size_t i = 0; i < n; i++) hann[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / n);
  double binHz = static_cast<double>(a.rate) / n;
  double high = 0, mid = 0, weighted = 0, all = 0, flatSum = 0;
  int flatFrames = 0;
  size_t frames = a.Frames();
  std::vector<std::complex<double>> x(n);
  // Long sounds: about 4000 frames spread evenly over the whole.
  size_t hop = std::max(n / 2, frames / 4000);
  for (size_t start = 0; start < frames; start += hop) {
    double energy = 0;
    for (size_t i = 0; i < n; i++) {
      double v = 0;
      if (start + i < frames) {
        for (int c = 0; c < a.channels; c++)
          v += a.samples[(start + i) * static_cast<size_t>(a.channels) + static_cast<size_t>(c)];
        // Channels are averaged to mono, so content in opposite phase cancels here.
        v /= a.channels;
      }
      // Level is taken before the Hann window, which would otherwise lower it against the
      // threshold below.
      energy += v * v;
      x[i] = v * hann[i];
    }
    if (energy / n < 1e-7) continue;  // under -70 dBFS
    Fft(x);
    double logSum = 0, linSum = 0;
    int bins = 0;
    // Bin 0 is skipped, so a constant offset does not count as its own band; bins above n / 2
    // would only mirror these. At 44.1 kHz a bin is about 21.5 Hz wide, making bin 186 the first
    // in the high band.
    for (size_t k = 1; k < n / 2; k++) {
      double hz = k * binHz, p = std::norm(x[k]);
      if (hz >= 4000) high += p;
      else if (hz >= 250) mid += p;
      weighted += hz * p;
      all += p;
      if (hz >= 100 && hz <= 12000) {
        // The tiny addend keeps the logarithm finite for an empty bin.
        logSum += std::log(p + 1e-20);
        linSum += p;
        bins++;
      }
    }
    if (bins > 0 && linSum > 0) {
      // The exponential of the mean logarithm is the geometric mean: powers 1 and 4 give 2 / 2.5 =
      // 0.8. Each frame counts equally here, whereas loud frames weigh more in the other two
      // figures.
      flatSum += std::exp(logSum / bins) / (linSum / bins);
      flatFrames++;
    }
  }
  Spectrum s;
  s.highMinusMidDb = (high > 0 && mid > 0) ? 10.0 * std::log10(high / mid) : kSilence;
  s.centroidHz = all > 0 ? weighted / all : 0;
  s.flatness = flatFrames ? flatSum / flatFrames : 0;
  return s;
}

}  // namespace loudness
