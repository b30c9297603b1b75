// Small deterministic synthesis kit shared by the effect and music makers:
// oscillators, a repeatable noise source, simple filters and envelopes, and
// the finishing pass (no DC, faded ends, a chosen peak level).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// Linear congruential noise: the same sequence on every machine.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  // Uniform in [-1, 1).
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>((state >> 8) & 0xFFFFFF) / 8388608.0f - 1.0f;
  }
  // Uniform in [0, 1).
  float Unit() { return (Next() + 1.0f) * 0.5f; }
};

inline int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// One-pole low-pass with a cutoff in Hz.
struct LowPass {
  float y = 0;
  float Run(float x, double hz) {
    double a = 1.0 - std::exp(-kTwoPi * hz / kRate);
    y += static_cast<float>(a) * (x - y);
    return y;
  }
};

// One-pole high-pass (the input less its low-passed part).
struct HighPass {
  LowPass lp;
  float Run(float x, double hz) { return x - lp.Run(x, hz); }
};

// Two-pole resonant band-pass (state-variable form), cutoff may move.
struct BandPass {
  double low = 0, band = 0;
  float Run(float x, double hz, double q) {
    double f = 2.0 * std::sin(kPi * std::fmin(hz, kRate / 6.0) / kRate);
    double damp = 1.0 / q;
    double high = x - low - damp * band;
    band += f * high;
    low += f * band;
    return static_cast<float>(band);
  }
};

// Exponential decay that falls by 60 dB in the given time.
inline double Decay(double t, double seconds60) { return std::exp(-6.907755 * t / seconds60); }

// A rise over `attack` seconds, then an exponential decay.
inline double AttackDecay(double t, double attack, double seconds60) {
  if (t < attack) return t / attack;
  return Decay(t - attack, seconds60);
}

// Adds `src` into `dst` starting at sample `at`, scaled.
inline void MixInto(Buffer& dst, const Buffer& src, int at, float gain) {
  if (at < 0) return;
  if (dst.size() < static_cast<size_t>(at) + src.size()) dst.resize(static_cast<size_t>(at) + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); i++) dst[static_cast<size_t>(at) + i] += src[i] * gain;
}

// Removes the DC offset and very low rumble, fades both ends to silence,
// and scales to the wanted peak (a fraction of full scale).
void Finish(Buffer& b, double fadeInSeconds, double fadeOutSeconds, double peak);

// Writes 16-bit mono PCM at kRate. False when the file cannot be written.
bool WriteWav(const std::string& path, const Buffer& b);

// 16-bit signed samples from floats in [-1, 1].
std::vector<int16_t> ToPcm(const Buffer& b);

}  // namespace synth
