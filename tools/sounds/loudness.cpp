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
constexpr double kSilence = -120.0;

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A second-order section in direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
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

// Running sums of the K-weighted power summed over the channels, with
// `padFrames` of silence before and after the sound. sums[i] is the power
// of frames [0, i).
std::vector<double> WeightedPowerSums(const Audio& a, size_t padFrames) {
  size_t frames = a.Frames();
  size_t total = frames + 2 * padFrames;
  std::vector<double> power(total, 0.0);
  for (int c = 0; c < a.channels; c++) {
    Biquad shelf, hp;
    KWeighting(a.rate, &shelf, &hp);
    for (size_t i = 0; i < total; i++) {
      double x = 0;
      if (i >= padFrames && i < padFrames + frames)
        x = a.samples[(i - padFrames) * static_cast<size_t>(a.channels) + static_cast<size_t>(c)];
      double y = hp.Run(shelf.Run(x));
      power[i] += y * y;
    }
  }
  std::vector<double> sums(total + 1, 0.0);
  for (size_t i = 0; i < total; i++) sums[i + 1] = sums[i] + power[i];
  return sums;
}

double Lufs(double meanPower) { return meanPower > 1e-12 ? -0.691 + 10.0 * std::log10(meanPower) : kSilence; }

size_t WindowFrames(const Audio& a) { return static_cast<size_t>(std::lround(0.4 * a.rate)); }

void Fft(std::vector<std::complex<double>>& x) {
  size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    double angle = -2.0 * kPi / static_cast<double>(len);
    std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0, 0.0);
      for (size_t k = 0; k < len / 2; k++) {
        std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

bool ReadWav(const std::string& path, Audio* audio) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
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
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = Le16(bytes.data() + body);
      channels = Le16(bytes.data() + body + 2);
      rate = static_cast<int>(Le32(bytes.data() + body + 4));
      bits = Le16(bytes.data() + body + 14);
      // The extensible form carries the real format in its sub-format.
      if (format == 0xFFFE && size >= 26) format = Le16(bytes.data() + body + 24);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (channels < 1 || rate < 1) return false;
      audio->rate = rate;
      audio->channels = channels;
      audio->samples.clear();
      const uint8_t* d = bytes.data() + body;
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
      audio->samples.resize(audio->samples.size() - audio->samples.size() % static_cast<size_t>(channels));
      return true;
    }
    pos = body + size + (size & 1);
  }
  return false;
}

std::vector<double> Momentary(const Audio& a, double hopSeconds) {
  size_t window = WindowFrames(a);
  std::vector<double> sums = WeightedPowerSums(a, window);
  size_t hop = std::max<size_t>(1, static_cast<size_t>(std::lround(hopSeconds * a.rate)));
  std::vector<double> out;
  for (size_t start = 0; start + window < sums.size(); start += hop)
    out.push_back(Lufs((sums[start + window] - sums[start]) / static_cast<double>(window)));
  return out;
}

double MomentaryMax(const Audio& a) {
  std::vector<double> m = Momentary(a, 0.01);
  return m.empty() ? kSilence : *std::max_element(m.begin(), m.end());
}

double Integrated(const Audio& a) {
  size_t window = WindowFrames(a);
  std::vector<double> sums = WeightedPowerSums(a, 0);
  size_t hop = window / 4;
  std::vector<double> blocks;
  for (size_t start = 0; start + window < sums.size(); start += hop) {
    double p = (sums[start + window] - sums[start]) / static_cast<double>(window);
    if (Lufs(p) > -70.0) blocks.push_back(p);
  }
  if (blocks.empty()) return kSilence;
  double mean = 0;
  for (double p : blocks) mean += p;
  mean /= static_cast<double>(blocks.size());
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

std::vector<double> Stretches(const Audio& a, double seconds) {
  std::vector<double> sums = WeightedPowerSums(a, 0);
  size_t len = static_cast<size_t>(std::lround(seconds * a.rate));
  std::vector<double> out;
  for (size_t start = 0; len > 0 && start + len < sums.size(); start += len)
    out.push_back(Lufs((sums[start + len] - sums[start]) / static_cast<double>(len)));
  return out;
}

double ShortTermMedian(const Audio& a) {
  std::vector<double> sums = WeightedPowerSums(a, 0);
  size_t len = static_cast<size_t>(3 * a.rate), hop = static_cast<size_t>(a.rate / 2);
  std::vector<double> values;
  for (size_t start = 0; start + len < sums.size(); start += hop) {
    double v = Lufs((sums[start + len] - sums[start]) / static_cast<double>(len));
    if (v > -70.0) values.push_back(v);
  }
  if (values.empty()) return kSilence;
  std::sort(values.begin(), values.end());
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
  for (size_t start = 0; start < frames; start += n / 2) {
    double energy = 0;
    for (size_t i = 0; i < n; i++) {
      double v = 0;
      if (start + i < frames) {
        for (int c = 0; c < a.channels; c++)
          v += a.samples[(start + i) * static_cast<size_t>(a.channels) + static_cast<size_t>(c)];
        v /= a.channels;
      }
      energy += v * v;
      x[i] = v * hann[i];
    }
    if (energy / n < 1e-7) continue;  // under -70 dBFS
    Fft(x);
    double logSum = 0, linSum = 0;
    int bins = 0;
    for (size_t k = 1; k < n / 2; k++) {
      double hz = k * binHz, p = std::norm(x[k]);
      if (hz >= 4000) high += p;
      else if (hz >= 250) mid += p;
      weighted += hz * p;
      all += p;
      if (hz >= 100 && hz <= 12000) {
        logSum += std::log(p + 1e-20);
        linSum += p;
        bins++;
      }
    }
    if (bins > 0 && linSum > 0) {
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
