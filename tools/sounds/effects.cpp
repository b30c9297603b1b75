// The game's 22 sound effects, each made for its event.
#include "effects.h"

#include <algorithm>
#include <cmath>

#include "loudness.h"
#include "synth.h"

using namespace synth;

namespace {

double Time(int i) { return static_cast<double>(i) / kRate; }

// A struck bell: a few inharmonic partials, the high ones dying first.
Buffer Bell(double hz, double seconds, double ring, double brightness) {
  static const double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  static const double level[] = {1.0, 0.45, 0.35, 0.18, 0.12};
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double v = 0;
    for (int k = 0; k < 5; k++) {
      double partialRing = ring / (1.0 + k * 0.8);
      double lvl = k == 0 ? 1.0 : level[k] * brightness;
      v += lvl * std::sin(kTwoPi * hz * ratio[k] * t) * AttackDecay(t, 0.002, partialRing);
    }
    b[i] = static_cast<float>(v * 0.4);
  }
  return b;
}

// A soft FM tone: a warm bell-like note for fanfares and chimes.
Buffer FmTone(double hz, double seconds, double ring, double index, double modRatio) {
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double env = AttackDecay(t, 0.004, ring);
    double mod = index * env * std::sin(kTwoPi * hz * modRatio * t);
    b[i] = static_cast<float>(env * std::sin(kTwoPi * hz * t + mod));
  }
  return b;
}

// A brassy note: a band-limited sawtooth through a low-pass that opens with
// the attack, with a little vibrato, held for `hold` and then released.
Buffer Brass(double hz, double hold, double release, double vibrato) {
  double seconds = hold + release;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  LowPass lp1, lp2;
  double phase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double vib = 1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
    phase += hz * vib / kRate;
    double v = 0;
    for (int k = 1; k <= 12; k++) {
      if (hz * k > 9000) break;
      v += std::sin(kTwoPi * phase * k) / k;
    }
    double env = t < 0.03 ? t / 0.03 : (t < hold ? 1.0 - 0.25 * (t - 0.03) / hold : 0.75 * Decay(t - hold, release));
    double cutoff = 600 + 3200 * std::min(1.0, t / 0.06) * env;
    float x = static_cast<float>(v * env);
    b[i] = lp2.Run(lp1.Run(x, cutoff), cutoff * 1.5);
  }
  return b;
}

Buffer Click() {
  // A tiny wooden tick: a damped 2.2 kHz resonance and a breath of noise.
  Buffer b(static_cast<size_t>(Samples(0.06)));
  Noise n(1);
  BandPass bp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double tone = std::sin(kTwoPi * 2200 * t) * Decay(t, 0.03);
    double hiss = bp.Run(n.Next(), 4000, 3) * Decay(t, 0.008);
    b[i] = static_cast<float>(tone * 0.8 + hiss * 0.6);
  }
  Finish(b, 0.0005, 0.01, 0.6);
  return b;
}

Buffer Start() {
  // Two bright bell notes a fifth apart, rising: a clear "go".
  Buffer b;
  MixInto(b, FmTone(NoteHz(84), 0.7, 0.55, 1.6, 2.0), 0, 0.7f);  // C6
  MixInto(b, FmTone(NoteHz(91), 0.6, 0.5, 1.6, 2.0), Samples(0.09), 0.8f);  // G6
  Finish(b, 0.001, 0.08, 0.85);
  return b;
}

Buffer Back() {
  // Two short blips falling a fourth: a step back.
  Buffer b;
  MixInto(b, FmTone(NoteHz(81), 0.09, 0.07, 0.8, 1.0), 0, 0.8f);
  MixInto(b, FmTone(NoteHz(76), 0.12, 0.09, 0.8, 1.0), Samples(0.055), 0.8f);
  Finish(b, 0.0008, 0.02, 0.75);
  return b;
}

// A lid sliding: a creaking band of noise whose pitch moves from `from` to
// `to`, with a low knock at `knockAt` (fraction of the length).
Buffer Door(double seconds, double from, double to, double knockAt, uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(seconds)));
  Noise n(seed);
  BandPass bp1, bp2;
  LowPass knock;
  double creakPhase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double x = t / seconds;
    double hz = from * std::pow(to / from, x);
    // The creak: a rough pulse train at a slowly moving rate.
    creakPhase += (38 + 14 * std::sin(kTwoPi * 3 * t)) / kRate;
    double pulse = (creakPhase - std::floor(creakPhase)) < 0.08 ? 1.0 : 0.0;
    double creak = bp1.Run(static_cast<float>(pulse + 0.3 * n.Next()), hz, 6);
    double slide = bp2.Run(n.Next(), hz * 2.2, 1.5) * 0.5;
    double body = std::sin(kPi * std::min(1.0, x / 0.9));
    double v = (creak + slide) * body;
    double k = t - knockAt * seconds;
    if (k >= 0) v += (1.6 * std::sin(kTwoPi * 95 * k) * Decay(k, 0.12) + knock.Run(n.Next(), 2500) * Decay(k, 0.02)) * std::min(1.0, k / 0.001);
    b[i] = static_cast<float>(v);
  }
  return b;
}

Buffer OpenDoor() {
  Buffer b = Door(0.45, 300, 1100, 0.0, 2);
  Finish(b, 0.002, 0.05, 0.8);
  return b;
}

Buffer CloseDoor() {
  Buffer b = Door(0.35, 1000, 280, 0.78, 3);
  Finish(b, 0.002, 0.03, 0.85);
  return b;
}

Buffer MarbleBounce() {
  // Glass on stone: a hard tick, a short ring of the marble and a dull
  // knock of the stone under it.
  static const double stone[] = {740, 1630, 2870};
  Buffer b(static_cast<size_t>(Samples(0.18)));
  Noise n(4);
  HighPass hp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double v = 0;
    for (int k = 0; k < 3; k++) v += std::sin(kTwoPi * stone[k] * t) * Decay(t, 0.05 / (k + 1)) * 0.5;
    v += 0.45 * std::sin(kTwoPi * 3950 * t) * Decay(t, 0.12);
    v += 0.8 * std::sin(kTwoPi * 180 * t) * Decay(t, 0.04);
    v += hp.Run(n.Next(), 3000) * Decay(t, 0.004) * 1.2;
    b[i] = static_cast<float>(v);
  }
  Finish(b, 0.0003, 0.02, 0.85);
  return b;
}

// A blast: a falling low boom and a noise roar whose brightness closes.
Buffer Blast(double seconds, double boomHz, double roar, uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(seconds)));
  Noise n(seed);
  LowPass lp1, lp2;
  double phase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double hz = boomHz * (0.5 + 1.5 * std::exp(-t / 0.08));
    phase += hz / kRate;
    double boom = std::sin(kTwoPi * phase) * AttackDecay(t, 0.003, seconds * 0.55);
    double cutoff = 180 + 5000 * std::exp(-t / 0.12);
    double noise = lp2.Run(lp1.Run(n.Next(), cutoff), cutoff) * AttackDecay(t, 0.002, seconds * 0.8);
    b[i] = static_cast<float>(boom + roar * noise * 2.5);
  }
  return b;
}

Buffer MarbleExplo() {
  // The marble bursts: a blast with shards of glass tinkling after it.
  Buffer b = Blast(1.1, 70, 0.9, 5);
  Noise n(6);
  for (int k = 0; k < 14; k++) {
    double at = 0.02 + 0.5 * n.Unit() * n.Unit();
    double hz = 2500 + 4500 * n.Unit();
    MixInto(b, Bell(hz, 0.25, 0.12, 0.3), Samples(at), static_cast<float>(0.12 + 0.1 * n.Unit()));
  }
  Finish(b, 0.001, 0.2, 0.9);
  return b;
}

Buffer Warp() {
  // The marble dissolves and re-forms: a shimmering FM tone that dives and
  // then climbs back, three copies a little apart so it beats and glistens,
  // and a spray of tiny high sparks as it arrives.
  const double seconds = 0.7;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  double phase[3] = {0, 0, 0}, mod[3] = {0, 0, 0};
  const double spread[3] = {1.0, 1.006, 0.994};
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    // Down an octave and a half, then up past the start.
    double hz = t < 0.3 ? 1320 * std::pow(0.4, t / 0.3) : 528 * std::pow(4.0, (t - 0.3) / 0.4);
    double wobble = 1.0 + 0.02 * std::sin(kTwoPi * 11 * t);
    double index = 1.6 + 1.4 * std::sin(kPi * t / seconds);
    double v = 0;
    for (int k = 0; k < 3; k++) {
      phase[k] += hz * wobble * spread[k] / kRate;
      mod[k] += hz * 1.5 * spread[k] / kRate;
      v += std::sin(kTwoPi * phase[k] + index * std::sin(kTwoPi * mod[k]));
    }
    double env = std::min(1.0, t / 0.02) * (0.6 + 0.4 * std::sin(kPi * t / seconds));
    b[i] = static_cast<float>(v * env / 3.0);
  }
  Noise n(7);
  for (int k = 0; k < 16; k++) {
    double at = 0.3 + 0.34 * n.Unit();
    double hz = 3000 + 4000 * n.Unit();
    MixInto(b, Bell(hz, 0.12, 0.06, 0.0), Samples(at), static_cast<float>(0.15 + 0.1 * n.Unit()));
  }
  Finish(b, 0.005, 0.08, 0.8);
  return b;
}

Buffer Gem() {
  // A sparkling chime: three high bell notes up a major arpeggio.
  Buffer b;
  const int notes[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; k++)
    MixInto(b, Bell(NoteHz(notes[k]), 0.6, 0.45, 0.5), Samples(0.045 * k), k == 3 ? 0.55f : 0.45f);
  Finish(b, 0.0005, 0.12, 0.85);
  return b;
}

Buffer Arrow() {
  // The arrow flicks the marble on: a woody knock and a springy "zip"
  // that shoots up in pitch and wobbles as it goes.
  const double seconds = 0.26;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  double phase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double hz = 420 * std::pow(2.0, std::min(t, 0.1) / 0.05) * (1.0 + 0.04 * std::sin(kTwoPi * 28 * t));
    phase += hz / kRate;
    double zip = (std::sin(kTwoPi * phase) + 0.4 * std::sin(2 * kTwoPi * phase) + 0.2 * std::sin(3 * kTwoPi * phase)) *
                 AttackDecay(t, 0.006, 0.2);
    double knock = 0.8 * std::sin(kTwoPi * 640 * t) * Decay(t, 0.05) + 0.5 * std::sin(kTwoPi * 1580 * t) * Decay(t, 0.025);
    b[i] = static_cast<float>(0.7 * zip + knock * std::min(1.0, t / 0.0008));
  }
  Finish(b, 0.0008, 0.03, 0.8);
  return b;
}

Buffer Skull() {
  // An eerie sting: a low cluster (a semitone and a tritone) that swells in,
  // beats against itself and wavers downwards.
  const double seconds = 1.3;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  const double base[] = {NoteHz(45), NoteHz(46), NoteHz(51), NoteHz(57.1)};
  double phase[4] = {0, 0, 0, 0};
  LowPass lp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double bend = std::pow(2.0, -1.5 * t / seconds / 12.0);
    double v = 0;
    for (int k = 0; k < 4; k++) {
      double vib = 1.0 + 0.012 * std::sin(kTwoPi * (5.0 + k * 0.7) * t + k);
      phase[k] += base[k] * bend * vib / kRate;
      double p = phase[k] - std::floor(phase[k]);
      // A soft triangle: hollow and ghostly.
      v += (p < 0.5 ? 4 * p - 1 : 3 - 4 * p) * (k == 3 ? 0.5 : 1.0);
    }
    double env = std::min(1.0, t / 0.25) * Decay(std::max(0.0, t - 0.25), 1.4);
    b[i] = lp.Run(static_cast<float>(v * env), 1400);
  }
  Finish(b, 0.02, 0.25, 0.8);
  return b;
}

Buffer Bomb() {
  // A deep, heavy blast.
  Buffer b = Blast(1.0, 55, 1.2, 9);
  Finish(b, 0.001, 0.2, 0.92);
  return b;
}

Buffer Key() {
  // A key ring shaken: small metal pings at uneven moments.
  static const double metal[] = {1.0, 2.41, 3.87, 5.3};
  Buffer b;
  Noise n(10);
  const double hits[] = {0.0, 0.07, 0.12, 0.21, 0.26, 0.34};
  for (double at : hits) {
    double hz = 2600 + 1400 * n.Unit();
    Buffer ping(static_cast<size_t>(Samples(0.25)));
    for (size_t i = 0; i < ping.size(); i++) {
      double t = Time(static_cast<int>(i));
      double v = 0;
      for (int k = 0; k < 4; k++) {
        if (hz * metal[k] > 12000) break;
        v += std::sin(kTwoPi * hz * metal[k] * t) * Decay(t, 0.18 / (k + 1)) / (k + 1);
      }
      ping[i] = static_cast<float>(v * std::min(1.0, t / 0.0007));
    }
    MixInto(b, ping, Samples(at), static_cast<float>(0.5 + 0.4 * n.Unit()));
  }
  Finish(b, 0.0005, 0.08, 0.82);
  return b;
}

Buffer Coin() {
  // The coin's ring: a short high note jumping up a fourth.
  Buffer b;
  auto square = [](double hz, double seconds, double ring) {
    Buffer s(static_cast<size_t>(Samples(seconds)));
    LowPass lp;
    for (size_t i = 0; i < s.size(); i++) {
      double t = Time(static_cast<int>(i));
      double v = 0;
      for (int k = 1; k <= 7; k += 2) v += std::sin(kTwoPi * hz * k * t) / k;
      s[i] = lp.Run(static_cast<float>(v * AttackDecay(t, 0.002, ring)), 6000);
    }
    return s;
  };
  MixInto(b, square(NoteHz(83), 0.08, 0.3), 0, 0.6f);  // B5
  MixInto(b, square(NoteHz(88), 0.5, 0.45), Samples(0.07), 0.6f);  // E6
  Finish(b, 0.0005, 0.1, 0.8);
  return b;
}

Buffer StonesVanish() {
  // Stones crumbling: a shower of gritty grains, dense at first, thinning.
  const double seconds = 0.75;
  Buffer b(static_cast<size_t>(Samples(seconds)), 0.0f);
  Noise n(11);
  for (int g = 0; g < 130; g++) {
    double u = n.Unit();
    double at = seconds * 0.8 * std::pow(u, 1.5);
    double hz = 250 + 1400 * n.Unit();
    double len = 0.015 + 0.03 * n.Unit();
    Buffer grain(static_cast<size_t>(Samples(len)));
    BandPass bp;
    LowPass lp;
    for (size_t i = 0; i < grain.size(); i++) {
      double t = Time(static_cast<int>(i));
      grain[i] = lp.Run(bp.Run(n.Next(), hz, 4), 3500) * static_cast<float>(AttackDecay(t, 0.002, len));
    }
    MixInto(b, grain, Samples(at), static_cast<float>((0.5 + 0.5 * n.Unit()) * (1.0 - 0.6 * at / seconds)));
  }
  // A low rumble under the grains.
  LowPass lp;
  Noise r(12);
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    b[i] += lp.Run(r.Next(), 160) * static_cast<float>(1.5 * Decay(t, 0.5));
  }
  Finish(b, 0.001, 0.1, 0.8);
  return b;
}

Buffer Pocket() {
  // A muffled thud into cloth.
  Buffer b(static_cast<size_t>(Samples(0.25)));
  Noise n(13);
  LowPass lp1, lp2;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double hz = 90 + 60 * std::exp(-t / 0.02);
    double v = std::sin(kTwoPi * hz * t) * Decay(t, 0.15);
    v += lp2.Run(lp1.Run(n.Next(), 700), 700) * 2.0 * Decay(t, 0.05);
    b[i] = static_cast<float>(v);
  }
  Finish(b, 0.001, 0.04, 0.85);
  return b;
}

// One block set down on another: the modes of a small stone slab, struck.
Buffer Knock(double hz, uint32_t seed) {
  static const double mode[] = {1.0, 2.32, 4.25, 6.1};
  static const double level[] = {1.0, 0.6, 0.35, 0.15};
  static const double ring[] = {0.09, 0.05, 0.03, 0.02};
  Buffer b(static_cast<size_t>(Samples(0.14)));
  Noise n(seed);
  HighPass hp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double v = 0;
    for (int k = 0; k < 4; k++) v += level[k] * std::sin(kTwoPi * hz * mode[k] * t) * Decay(t, ring[k]);
    v += 0.4 * hp.Run(n.Next(), 4000) * Decay(t, 0.002);
    b[i] = static_cast<float>(v * std::min(1.0, t / 0.0005));
  }
  return b;
}

Buffer Swap() {
  // Two blocks trade places: lifted with a high knock, set down with a
  // lower one, and a short glide between them like a tile sliding over.
  Buffer b;
  MixInto(b, Knock(1250, 14), 0, 0.8f);
  MixInto(b, Knock(830, 15), Samples(0.09), 1.0f);
  Buffer glide(static_cast<size_t>(Samples(0.09)));
  double phase = 0;
  for (size_t i = 0; i < glide.size(); i++) {
    double x = static_cast<double>(i) / static_cast<double>(glide.size());
    phase += (1900 - 700 * x) / kRate;
    glide[i] = static_cast<float>(0.18 * std::sin(kTwoPi * phase) * std::sin(kPi * x));
  }
  MixInto(b, glide, Samples(0.01), 1.0f);
  Finish(b, 0.0005, 0.03, 0.8);
  return b;
}

Buffer LevelBegin() {
  // A short bright fanfare: G-C-E, then a held C major chord.
  Buffer b;
  const int run[] = {67, 72, 76};
  for (int k = 0; k < 3; k++) MixInto(b, Brass(NoteHz(run[k]), 0.13, 0.12, 0.004), Samples(0.14 * k), 0.5f);
  for (int note : {72, 76, 79, 84}) MixInto(b, Brass(NoteHz(note), 0.75, 0.35, 0.006), Samples(0.42), 0.35f);
  MixInto(b, Bell(NoteHz(96), 1.0, 0.8, 0.4), Samples(0.42), 0.25f);
  Finish(b, 0.002, 0.25, 0.88);
  return b;
}

Buffer LevelCompleted() {
  // The victory fanfare: a rising run, a turn, and a long, shimmering
  // C major chord over a low C.
  Buffer b;
  const int run[] = {60, 64, 67, 72, 71, 72, 76};
  const double when[] = {0.0, 0.12, 0.24, 0.36, 0.60, 0.72, 0.84};
  const double hold[] = {0.1, 0.1, 0.1, 0.2, 0.1, 0.1, 0.1};
  for (int k = 0; k < 7; k++) MixInto(b, Brass(NoteHz(run[k]), hold[k], 0.12, 0.004), Samples(when[k]), 0.5f);
  for (int note : {48, 60, 67, 72, 76, 79}) MixInto(b, Brass(NoteHz(note), 1.3, 0.6, 0.007), Samples(1.0), note == 48 ? 0.45f : 0.28f);
  for (int k = 0; k < 5; k++) MixInto(b, Bell(NoteHz(96 + (k % 3) * 4), 0.9, 0.7, 0.4), Samples(1.0 + 0.09 * k), 0.15f);
  Finish(b, 0.002, 0.4, 0.88);
  return b;
}

Buffer Progress() {
  // The title flourish: a quick pentatonic run up into a shimmering chord.
  Buffer b;
  const int run[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84};
  for (int k = 0; k < 11; k++) MixInto(b, FmTone(NoteHz(run[k]), 0.5, 0.35, 1.2, 1.0), Samples(0.045 * k), 0.35f);
  for (int note : {72, 76, 79, 84, 88}) MixInto(b, Bell(NoteHz(note), 1.1, 0.9, 0.45), Samples(0.5), 0.22f);
  Finish(b, 0.001, 0.3, 0.85);
  return b;
}

Buffer Fall() {
  // A falling whistle: a pure tone gliding down into the depth.
  const double seconds = 1.2;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  double phase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double x = t / seconds;
    double hz = 1800 * std::pow(250.0 / 1800.0, x) * (1.0 + 0.01 * std::sin(kTwoPi * 6 * t));
    phase += hz / kRate;
    double env = std::min(1.0, t / 0.05) * (1.0 - 0.7 * x);
    b[i] = static_cast<float>((std::sin(kTwoPi * phase) + 0.15 * std::sin(2 * kTwoPi * phase)) * env);
  }
  Finish(b, 0.01, 0.2, 0.6);
  return b;
}

Buffer Buzzer() {
  // A flat, rasping "wrong" buzz: two low square waves beating.
  const double seconds = 0.5;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  LowPass lp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(static_cast<int>(i));
    double v = 0;
    for (int k = 1; k <= 25; k += 2) {
      if (k * 117 > 8000) break;
      v += (std::sin(kTwoPi * 110 * k * t) + std::sin(kTwoPi * 116.5 * k * t)) / k;
    }
    b[i] = lp.Run(static_cast<float>(v), 2500);
  }
  Finish(b, 0.01, 0.05, 0.6);
  return b;
}

}  // namespace

// Loudness targets in LUFS (K-weighted, loudest 400 ms, loudness.h): the
// explosions and the level's fanfare loudest, the events of play in the
// middle, the marble's step and the click quiet but clear.
const EffectMaker kEffects[kEffectCount] = {
    {"Click.wav", Click, -34},
    {"Start.wav", Start, -26},
    {"Back.wav", Back, -28},
    {"OpenDoor.wav", OpenDoor, -28},
    {"CloseDoor.wav", CloseDoor, -28},
    {"MarbleBounce.wav", MarbleBounce, -33},
    {"MarbleExplo.wav", MarbleExplo, -21},
    {"Warp.wav", Warp, -24},
    {"Gem.wav", Gem, -26},
    {"Arrow.wav", Arrow, -28},
    {"Skull.wav", Skull, -24},
    {"Bomb.wav", Bomb, -21},
    {"Key.wav", Key, -26},
    {"Coin.wav", Coin, -26},
    {"StonesVanish.wav", StonesVanish, -28},
    {"Pocket.wav", Pocket, -29},
    {"Swap.wav", Swap, -28},
    {"LevelBegin.wav", LevelBegin, -24},
    {"LevelCompleted.wav", LevelCompleted, -21},
    {"Progress.wav", Progress, -24},
    {"Fall.wav", Fall, -24},
    {"buzzer.wav", Buzzer, -28},
};

Buffer MakeEffect(const EffectMaker& e) {
  Buffer b = e.make();
  // To the target loudness.
  loudness::Audio a;
  a.samples = b;
  double gain = std::pow(10.0, (e.loudness - loudness::MomentaryMax(loudness::Weigh(a))) / 20.0);
  for (float& v : b) v *= static_cast<float>(gain);
  // The end: cut 40 ms after the last sample at or above -60 dBFS, with a
  // fade over those 40 ms, so no effect trails a long near-silence.
  const float floor = 0.001f;
  size_t last = 0;
  for (size_t i = 0; i < b.size(); i++)
    if (std::fabs(b[i]) >= floor) last = i;
  size_t end = std::min(b.size(), last + static_cast<size_t>(Samples(0.04)));
  size_t fade = std::min(end, static_cast<size_t>(Samples(0.04)));
  b.resize(end);
  for (size_t i = 0; i < fade; i++)
    b[end - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fade)));
  return b;
}
