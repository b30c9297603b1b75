// Measuring sounds the way a listener hears them. Loudness is K-weighted
// (the broadcast loudness curve: a high-pass under 40 Hz and a +4 dB shelf
// above 1.5 kHz), taken as the mean power over 400 ms windows summed over the
// channels, in LUFS (-0.691 + 10 log10 of the weighted power). A full-scale
// 1 kHz sine in one channel reads -3.0.
#pragma once

#include <string>
#include <vector>

namespace loudness {

// Interleaved samples in [-1, 1].
struct Audio {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double Seconds() const { return static_cast<double>(Frames()) / rate; }
};

// Reads a RIFF WAVE file of 16-bit or 32-bit float PCM. False when the file
// cannot be read or holds another format.
bool ReadWav(const std::string& path, Audio* audio);

// The K-weighted power of a sound, summed over its channels, in 10 ms
// blocks (every window below is a whole number of them), as running sums
// with 400 ms of silence on either side: made once, then every loudness
// below is a few look-ups.
struct Weighted {
  size_t blockFrames = 441;  // frames in 10 ms
  size_t pad = 40;           // blocks of silence before (and after) the sound
  size_t blocks = 0;         // blocks of the sound itself (the last one partly)
  // sums[i]: the power of padded blocks [0, i).
  std::vector<double> sums;
};
Weighted Weigh(const Audio& a);

// The loudest 400 ms window, in LUFS, on a 10 ms grid. The sound is
// surrounded by silence, so a sound shorter than a window is measured
// over whole windows too.
double MomentaryMax(const Weighted& w);

// Gated loudness of a whole programme (400 ms blocks every 100 ms,
// absolute gate at -70 LUFS, relative gate 10 LU under the first mean).
double Integrated(const Weighted& w);

// Loudness over `seconds`-long stretches one after another (the last,
// shorter stretch is dropped), ungated.
std::vector<double> Stretches(const Weighted& w, double seconds);

// The median loudness of the 3-second windows (one every half second) that
// carry sound (above -70 LUFS): how loud a stream of sounds is most of the
// time.
double ShortTermMedian(const Weighted& w);

// Largest absolute sample, in dBFS.
double PeakDb(const Audio& a);

// Seconds from the last sample at or above `thresholdDb` (dBFS) to the end.
double TailSeconds(const Audio& a, double thresholdDb);

// Spectrum figures over the whole sound (Hann-windowed 2048-point frames,
// half overlapped, frames under -70 dBFS skipped).
struct Spectrum {
  // Power above 4 kHz against power from 250 Hz to 4 kHz, in dB.
  double highMinusMidDb;
  // Power-weighted mean frequency, Hz.
  double centroidHz;
  // Geometric over arithmetic mean of the power spectrum from 100 Hz to
  // 12 kHz, averaged over frames: near 1 for noise, near 0 for tones.
  double flatness;
};
Spectrum Analyse(const Audio& a);

}  // namespace loudness
