#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "synth.h"

using namespace synth;

namespace {

double Time(size_t i) { return static_cast<double>(i) / kRate; }

// Adds amp * sin(2 pi hz t + phase), decaying by 60 dB in `t60` seconds
// (never when t60 <= 0), from frame `from` on. A damped two-term
// recurrence, so long additive notes stay cheap.
void AddPartial(Buffer& b, double hz, double amp, double phase, double t60, size_t from = 0) {
  if (hz <= 0 || hz >= kRate * 0.45) return;
  double w = kTwoPi * hz / kRate;
  double r = t60 > 0 ? std::exp(-6.907755 / (t60 * kRate)) : 1.0;
  double c = 2.0 * r * std::cos(w);
  double y1 = amp * std::sin(phase - w) / r, y2 = amp * std::sin(phase - 2 * w) / (r * r);
  for (size_t i = from; i < b.size(); i++) {
    double y = c * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    b[i] += static_cast<float>(y);
    // Stop once the partial has died away.
    if (t60 > 0 && ((i - from) & 1023) == 0 && std::fabs(y1) + std::fabs(y2) < 1e-7) break;
  }
}

// A one-shot sample of a note recorded at `midi`.
it::Sample OneShot(const char* name, const Buffer& b, double recordedHz) {
  it::Sample s;
  s.name = name;
  s.data = ToPcm(b);
  s.c5Speed = static_cast<int>(std::lround(kRate * NoteHz(60) / recordedHz));
  return s;
}

// A sample that loops over all of itself: `b` holds a whole number of
// periods of every partial, `cycles` periods of the fundamental.
it::Sample Looped(const char* name, Buffer b, int cycles, double peak) {
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : b) v *= static_cast<float>(peak) / top;
  it::Sample s;
  s.name = name;
  s.data = ToPcm(b);
  double hz = static_cast<double>(cycles) * kRate / static_cast<double>(b.size());
  s.c5Speed = static_cast<int>(std::lround(kRate * NoteHz(60) / hz));
  s.loop = true;
  s.loopStart = 0;
  s.loopEnd = static_cast<uint32_t>(b.size());
  return s;
}

// Noise that repeats every `length` frames (a circular filter run twice
// round the ring, so its end meets its start).
Buffer RingNoise(size_t length, uint32_t seed, double lowHz, double highHz) {
  Noise n(seed);
  Buffer raw(length);
  for (float& v : raw) v = n.Next();
  Buffer out(length);
  LowPass lp1, lp2;
  HighPass hp1, hp2;
  for (int pass = 0; pass < 2; pass++) {
    for (size_t i = 0; i < length; i++) {
      float v = lp2.Run(lp1.Run(raw[i], highHz), highHz);
      out[i] = hp2.Run(hp1.Run(v, lowHz), lowHz);
    }
  }
  return out;
}

// Pitched voices sampled at several notes: zone k covers from its note
// minus half the distance to the previous one.
Voice Zoned(const char* name, const std::vector<int>& notes, const std::function<it::Sample(int)>& make) {
  Voice v;
  v.instrument.name = name;
  for (size_t k = 0; k < notes.size(); k++) {
    v.samples.push_back(make(notes[k]));
    int lowest = k == 0 ? 0 : (notes[k - 1] + notes[k] + 1) / 2;
    v.instrument.zones.push_back({lowest, static_cast<int>(k + 1)});
  }
  return v;
}

// A voice of one unpitched sample.
Voice Drum(const char* name, const it::Sample& s, int nna) {
  Voice v;
  v.instrument.name = name;
  v.instrument.nna = nna;
  v.instrument.fadeout = 64;
  v.samples.push_back(s);
  return v;
}

// A struck or plucked note of inharmonic partials: ratio, level and ring
// (seconds to -60 dB, scaled by `ring`) per partial.
struct Partial {
  double ratio, level, t60;
};
Buffer Struck(double hz, double seconds, const std::vector<Partial>& partials, double ring, double clickLevel,
              double clickHz, uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(seconds)), 0.0f);
  Noise n(seed);
  for (size_t k = 0; k < partials.size(); k++) {
    const Partial& p = partials[k];
    // A touch of beating between two close copies keeps long notes alive.
    double detune = 1.0 + 0.0004 * (k % 2 ? 1 : -1);
    AddPartial(b, hz * p.ratio, p.level * 0.6, n.Unit() * kTwoPi, p.t60 * ring);
    AddPartial(b, hz * p.ratio * detune, p.level * 0.4, n.Unit() * kTwoPi, p.t60 * ring);
  }
  // The mallet or the finger: a short band of noise at the attack.
  BandPass bp;
  for (size_t i = 0; i < b.size() && i < static_cast<size_t>(Samples(0.03)); i++)
    b[i] += static_cast<float>(clickLevel * bp.Run(n.Next(), clickHz, 1.5) * Decay(Time(i), 0.012));
  // A millisecond's rise: no click from the first sample.
  for (size_t i = 0; i < b.size() && i < 44; i++) b[i] *= static_cast<float>(i) / 44.0f;
  return b;
}

// Holds the first instant of a strike `reduction` dB lower than it was,
// leaving the ring alone: a limiter that looks a millisecond ahead and lets
// go over 30 ms. Struck notes keep their snap but stop piling their first
// peaks onto each other in the mix.
void TameAttack(Buffer& b, double reduction) {
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  if (top <= 0) return;
  float limit = top * static_cast<float>(std::pow(10.0, -reduction / 20.0));
  std::vector<float> want(b.size());
  for (size_t i = 0; i < b.size(); i++) want[i] = std::fabs(b[i]) > limit ? limit / std::fabs(b[i]) : 1.0f;
  const size_t ahead = 44;
  const float release = 1.0f / static_cast<float>(Samples(0.03));
  float g = 1.0f;
  for (size_t i = 0; i < b.size(); i++) {
    float target = 1.0f;
    for (size_t k = i; k < std::min(b.size(), i + ahead); k++) target = std::min(target, want[k]);
    g = target < g ? target : std::min(target, g + release);
    b[i] *= g;
  }
}

// Ends a one-shot: its attack tamed by `tame` dB, scaled to `peak`, faded
// over the last `fade` seconds.
Buffer Shaped(Buffer b, double fade, double peak, double tame = 4.0) {
  TameAttack(b, tame);
  Finish(b, 0.0005, fade, peak);
  return b;
}

// A sustained instrument's volume envelope: a rise over `attack` ticks to
// full, a settle to `hold`, sustained, then a fall over `release` ticks.
it::Envelope Sustain(int attack, int hold, int release) {
  return {true, {{0, 0}, {attack, 64}, {attack * 2 + 2, hold}, {attack * 2 + 2 + release, 0}}, 2};
}

// A held instrument: each note let go by a key-off through its envelope
// (Sustain's figures), with a vibrato that grows in (speed, depth, rate).
Voice Held(Voice v, int fadeout, int attack, int hold, int release, int speed, int depth, int rate) {
  v.instrument.nna = it::NnaNoteOff;
  v.instrument.fadeout = fadeout;
  v.instrument.volumeEnvelope = Sustain(attack, hold, release);
  for (it::Sample& s : v.samples) {
    s.vibratoSpeed = speed;
    s.vibratoDepth = depth;
    s.vibratoRate = rate;
  }
  return v;
}

// Adds `level` of ring noise between `lowHz` and `highHz` (breath, bow,
// reed) to a loop and makes it a sample.
it::Sample Breathing(const char* name, Buffer b, int cycles, uint32_t seed, double lowHz, double highHz, float level,
                     double peak) {
  Buffer noise = RingNoise(b.size(), seed, lowHz, highHz);
  for (size_t i = 0; i < b.size(); i++) b[i] += level * noise[i];
  return Looped(name, b, cycles, peak);
}

}  // namespace

void AddVoices(it::Module& m, const std::vector<Voice>& voices) {
  for (const Voice& v : voices) {
    it::Instrument ins = v.instrument;
    int base = static_cast<int>(m.samples.size());
    ins.sample = base + 1;
    for (it::KeyZone& z : ins.zones) z.sample += base;
    for (const it::Sample& s : v.samples) m.samples.push_back(s);
    m.instruments.push_back(ins);
  }
}

// ---- The menu song ----------------------------------------------------------

Voice FeltPiano() {
  Voice v = Zoned("Felt piano", {43, 55, 67, 79}, [](int note) {
    double hz = NoteHz(note);
    // Stiff strings: each partial a little sharp of its harmonic.
    const double stiffness = 0.0003;
    // Low notes ring long, high ones short.
    double ring = 7.0 * std::pow(0.5, (note - 43) / 18.0);
    double seconds = std::min(3.2, ring * 0.7 + 0.6);
    Buffer b(static_cast<size_t>(Samples(seconds)), 0.0f);
    Noise n(static_cast<uint32_t>(note));
    for (int k = 1; k <= 28; k++) {
      double f = hz * k * std::sqrt(1.0 + stiffness * k * k);
      if (f > 12000) break;
      // The felt hammer: a soft roll-off, with some air left above 3 kHz.
      double level = std::pow(k, -0.95) / std::sqrt(1.0 + std::pow(f / 4500.0, 2.0));
      double t60 = ring / (1.0 + 0.3 * (k - 1) + f / 2500.0);
      // Two strings a fraction of a cent apart: a prompt sound that fades
      // into a gently beating aftersound.
      AddPartial(b, f, level * 0.5, n.Unit() * kTwoPi, t60 * 0.35);
      AddPartial(b, f * 1.0006, level * 0.3, n.Unit() * kTwoPi, t60);
      AddPartial(b, f * 0.9995, level * 0.2, n.Unit() * kTwoPi, t60 * 1.2);
    }
    LowPass thump;
    for (size_t i = 0; i < b.size() && i < static_cast<size_t>(Samples(0.04)); i++)
      b[i] += static_cast<float>(0.25 * thump.Run(n.Next(), 1400) * Decay(Time(i), 0.02));
    for (size_t i = 0; i < 66 && i < b.size(); i++) b[i] *= static_cast<float>(i) / 66.0f;
    return OneShot("Felt piano", Shaped(b, 0.15, 0.8), hz);
  });
  v.instrument.nna = it::NnaNoteOff;
  v.instrument.fadeout = 150;  // the damper: about a third of a second
  return v;
}

Voice Harp() {
  Voice v = Zoned("Harp", {50, 62, 74, 86}, [](int note) {
    double hz = NoteHz(note);
    double ring = 5.0 * std::pow(0.5, (note - 50) / 20.0);
    Buffer b(static_cast<size_t>(Samples(std::min(3.0, ring * 0.6 + 0.4))), 0.0f);
    Noise n(static_cast<uint32_t>(100 + note));
    for (int k = 1; k <= 30; k++) {
      double f = hz * k;
      if (f > 14000) break;
      // Plucked near the end of the string: bright, with a soft comb.
      double level = std::fabs(std::sin(kPi * k * 0.13)) / std::pow(k, 1.15);
      AddPartial(b, f, level, n.Unit() * kTwoPi, ring / (1.0 + 0.45 * (k - 1)));
    }
    HighPass hp;
    for (size_t i = 0; i < b.size() && i < static_cast<size_t>(Samples(0.01)); i++)
      b[i] += static_cast<float>(0.15 * hp.Run(n.Next(), 3000) * Decay(Time(i), 0.004));
    for (size_t i = 0; i < 30 && i < b.size(); i++) b[i] *= static_cast<float>(i) / 30.0f;
    return OneShot("Harp", Shaped(b, 0.15, 0.8), hz);
  });
  v.instrument.nna = it::NnaContinue;
  v.instrument.fadeout = 40;
  return v;
}

Voice Flute() {
  Voice v = Zoned("Flute", {67, 79}, [](int note) {
    // One second of loop: a whole number of cycles of every partial, and
    // of the breath and the slow swell of the tone.
    const size_t length = kRate;
    int cycles = static_cast<int>(std::lround(NoteHz(note)));
    Buffer b(length, 0.0f);
    const double level[] = {1.0, 0.42, 0.22, 0.13, 0.08, 0.05, 0.035, 0.025};
    for (int k = 1; k <= 8; k++) AddPartial(b, static_cast<double>(cycles * k), level[k - 1], 0.3 * k, 0);
    for (size_t i = 0; i < length; i++) b[i] *= static_cast<float>(1.0 + 0.04 * std::sin(kTwoPi * 2.0 * Time(i)));
    return Breathing("Flute", b, cycles, static_cast<uint32_t>(200 + note), 2000, 11000, 0.32f, 0.75);
  });
  return Held(v, 64, 3, 56, 10, 12, 5, 40);
}

Voice Strings() {
  Voice v = Zoned("Strings", {48, 60, 72}, [](int note) {
    // A second and a half of loop; five players a few cents apart.
    const size_t length = kRate * 3 / 2;
    int cycles = static_cast<int>(std::lround(NoteHz(note) * 1.5));
    Buffer b(length, 0.0f);
    Noise n(static_cast<uint32_t>(300 + note));
    for (int player = -2; player <= 2; player++) {
      int c = cycles + player;
      for (int k = 1; k <= 60; k++) {
        double hz = static_cast<double>(c * k) / 1.5;
        if (hz > 12000) break;
        // A bowed sawtooth, softened above 3 kHz but not dulled.
        double level = 1.0 / k / std::sqrt(1.0 + std::pow(hz / 5000.0, 2.0));
        AddPartial(b, static_cast<double>(c * k) / 1.5, level, n.Unit() * kTwoPi, 0);
      }
    }
    return Breathing("Strings", b, cycles, static_cast<uint32_t>(400 + note), 2500, 10000, 0.8f, 0.7);
  });
  return Held(v, 32, 10, 58, 28, 10, 3, 60);
}

Voice Celesta() {
  Voice v = Zoned("Celesta", {72, 84}, [](int note) {
    double hz = NoteHz(note);
    Buffer b = Struck(hz, 2.0,
                      {{1.0, 1.0, 1.8}, {2.0, 0.12, 0.9}, {3.0, 0.22, 0.5}, {4.0, 0.06, 0.3}, {5.82, 0.2, 0.06}},
                      1.0, 0.15, 5000, static_cast<uint32_t>(500 + note));
    return OneShot("Celesta", Shaped(b, 0.2, 0.8), hz);
  });
  v.instrument.nna = it::NnaContinue;
  v.instrument.fadeout = 48;
  return v;
}

Voice UprightBass() {
  Voice v = Zoned("Upright bass", {40}, [](int note) {
    double hz = NoteHz(note);
    Buffer b(static_cast<size_t>(Samples(2.2)), 0.0f);
    Noise n(600);
    for (int k = 1; k <= 16; k++) {
      double level = std::fabs(std::sin(kPi * k * 0.22)) / std::pow(k, 1.4);
      AddPartial(b, hz * k * (1.0 + 0.0002 * k * k), level, n.Unit() * kTwoPi, 2.6 / (1.0 + 0.6 * (k - 1)));
    }
    // The finger leaving the string.
    BandPass bp;
    for (size_t i = 0; i < b.size() && i < static_cast<size_t>(Samples(0.03)); i++)
      b[i] += static_cast<float>(0.12 * bp.Run(n.Next(), 900, 1.0) * Decay(Time(i), 0.015));
    for (size_t i = 0; i < 66; i++) b[i] *= static_cast<float>(i) / 66.0f;
    return OneShot("Upright bass", Shaped(b, 0.2, 0.85), hz);
  });
  v.instrument.nna = it::NnaNoteOff;
  v.instrument.fadeout = 110;
  return v;
}

// A drum's thump: a sine falling from `hz + drop` to `hz` within
// `dropTime`, ringing `ring` seconds, with a touch of noise around
// `noiseHz` for the beater.
Buffer Thump(double seconds, double hz, double drop, double dropTime, double ring, double noiseLevel, double noiseHz,
             double noiseRing, uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(seconds)), 0.0f);
  Noise n(seed);
  BandPass beater;
  double phase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    phase += (hz + drop * std::exp(-t / dropTime)) / kRate;
    b[i] = static_cast<float>(std::sin(kTwoPi * phase) * AttackDecay(t, 0.002, ring) +
                              noiseLevel * beater.Run(n.Next(), noiseHz, 0.7) * Decay(t, noiseRing));
  }
  return b;
}

Voice BrushKick() {
  Buffer b = Thump(0.4, 55, 45, 0.04, 0.38, 0.8, 400, 0.03, 700);
  return Drum("Soft kick", OneShot("Soft kick", Shaped(b, 0.05, 0.8), NoteHz(60)), it::NnaCut);
}

Voice BrushSnare() {
  // A brush slapped on the head: a wide band of wire noise over a soft body.
  Buffer b(static_cast<size_t>(Samples(0.35)), 0.0f);
  Noise n(710);
  BandPass wires, body;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    double v = wires.Run(n.Next(), 5200, 0.6) * AttackDecay(t, 0.002, 0.25);
    v += 0.35 * std::sin(kTwoPi * 185 * t) * Decay(t, 0.09);
    v += 0.3 * body.Run(n.Next(), 1200, 1.2) * Decay(t, 0.06);
    b[i] = static_cast<float>(v);
  }
  return Drum("Brush", OneShot("Brush", Shaped(b, 0.05, 0.75), NoteHz(60)), it::NnaContinue);
}

Voice BrushSwish() {
  // The brush swept round the head: a swelling and falling hiss.
  Buffer b(static_cast<size_t>(Samples(0.45)), 0.0f);
  Noise n(720);
  BandPass bp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    double x = t / 0.45;
    double env = std::sin(kPi * std::pow(x, 0.6));
    b[i] = static_cast<float>(bp.Run(n.Next(), 3500 + 2500 * x, 0.8) * env * env);
  }
  return Drum("Swish", OneShot("Swish", Shaped(b, 0.05, 0.7), NoteHz(60)), it::NnaContinue);
}

Voice Ride() {
  // A light ride cymbal: a shimmering wash of bright noise whose grain
  // flickers, over a faint bell where the stick lands.
  Buffer b(static_cast<size_t>(Samples(1.2)), 0.0f);
  Noise n(730);
  BandPass wash1, wash2;
  LowPass flicker;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    double grain = 0.6 + 0.4 * flicker.Run(n.Next(), 40) * 6.0;
    double v = (wash1.Run(n.Next(), 7500, 1.2) + 0.6 * wash2.Run(n.Next(), 11000, 1.5)) * grain;
    b[i] = static_cast<float>(v * AttackDecay(t, 0.001, 0.9));
  }
  AddPartial(b, 2980, 0.05, 0, 0.5);
  AddPartial(b, 4410, 0.035, 1, 0.4);
  HighPass hp;
  for (size_t i = 0; i < b.size(); i++) b[i] = hp.Run(b[i], 2500);
  Voice v = Drum("Ride", OneShot("Ride", Shaped(b, 0.2, 0.7, 0), NoteHz(60)), it::NnaFade);
  v.instrument.fadeout = 48;
  return v;
}

Voice Shaker() {
  Buffer b(static_cast<size_t>(Samples(0.12)), 0.0f);
  Noise n(740);
  HighPass hp1, hp2;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    double env = t < 0.012 ? t / 0.012 : Decay(t - 0.012, 0.09);
    b[i] = static_cast<float>(hp2.Run(hp1.Run(n.Next(), 4500), 4500) * env);
  }
  return Drum("Shaker", OneShot("Shaker", Shaped(b, 0.02, 0.7), NoteHz(60)), it::NnaCut);
}

// ---- The game song ----------------------------------------------------------

Voice Marimba() {
  Voice v = Zoned("Marimba", {48, 60, 72, 84}, [](int note) {
    double hz = NoteHz(note);
    double ring = 1.6 * std::pow(0.5, (note - 48) / 24.0);
    Buffer b = Struck(hz, std::min(2.0, ring + 0.3), {{1.0, 1.0, 1.0}, {3.93, 0.32, 0.3}, {9.54, 0.14, 0.08}, {17.6, 0.08, 0.03}}, ring,
                      0.4, 3500, static_cast<uint32_t>(800 + note));
    return OneShot("Marimba", Shaped(b, 0.1, 0.8), hz);
  });
  // Quick figures would pile up ringing bars: a struck bar is damped
  // within a third of a second when the next note comes.
  v.instrument.nna = it::NnaFade;
  v.instrument.fadeout = 160;
  return v;
}

Voice Vibraphone() {
  Voice v = Zoned("Vibraphone", {60, 72, 84}, [](int note) {
    double hz = NoteHz(note);
    Buffer b = Struck(hz, 3.0, {{1.0, 1.0, 4.0}, {3.98, 0.28, 0.9}, {9.8, 0.12, 0.2}}, 1.0, 0.2, 5000,
                      static_cast<uint32_t>(900 + note));
    // The motor's slow tremolo.
    for (size_t i = 0; i < b.size(); i++) {
      double t = Time(i);
      b[i] *= static_cast<float>(1.0 - 0.28 * (0.5 - 0.5 * std::cos(kTwoPi * 4.8 * t)) * std::min(1.0, t / 0.2));
    }
    return OneShot("Vibraphone", Shaped(b, 0.3, 0.8), hz);
  });
  v.instrument.nna = it::NnaNoteOff;
  v.instrument.fadeout = 40;
  return v;
}

Voice Clarinet() {
  Voice v = Zoned("Clarinet", {55, 67, 79}, [](int note) {
    const size_t length = kRate;
    int cycles = static_cast<int>(std::lround(NoteHz(note)));
    Buffer b(length, 0.0f);
    // A cylinder of air: strong odd harmonics, weak even ones.
    for (int k = 1; k <= 24; k++) {
      double hz = static_cast<double>(cycles * k);
      if (hz > 11000) break;
      double level = (k == 1 ? 0.45 : k % 2 ? 1.0 : 0.15) / std::pow(k, 0.8) / std::sqrt(1.0 + std::pow(hz / 6000.0, 2.0));
      AddPartial(b, hz, level, 0.7 * k, 0);
    }
    return Breathing("Clarinet", b, cycles, static_cast<uint32_t>(1000 + note), 2000, 10000, 0.22f, 0.75);
  });
  return Held(v, 64, 4, 54, 9, 8, 3, 50);
}

Voice Kalimba() {
  Voice v = Zoned("Kalimba", {67, 79, 91}, [](int note) {
    double hz = NoteHz(note);
    Buffer b = Struck(hz, 1.5, {{1.0, 1.0, 1.3}, {5.97, 0.3, 0.25}, {13.3, 0.15, 0.05}}, 1.0, 0.3, 5000,
                      static_cast<uint32_t>(1100 + note));
    return OneShot("Kalimba", Shaped(b, 0.1, 0.8), hz);
  });
  v.instrument.nna = it::NnaFade;
  v.instrument.fadeout = 120;
  return v;
}

Voice GlassPad() {
  Voice v = Zoned("Glass pad", {48, 60, 72}, [](int note) {
    // A pulse whose width breathes once per loop, three voices, and a
    // quiet octave shimmer.
    const size_t length = kRate * 3 / 2;
    int cycles = static_cast<int>(std::lround(NoteHz(note) * 1.5));
    Buffer b(length, 0.0f);
    for (int voice = -1; voice <= 1; voice++) {
      int c = cycles + voice;
      double f = static_cast<double>(c) / 1.5;
      for (int k = 1; k <= 40; k++) {
        if (f * k > 9000) break;
        double soft = 1.0 / std::sqrt(1.0 + std::pow(f * k / 5000.0, 2.0));
        double phase = 1.1 * voice + 0.37 * k;
        for (size_t i = 0; i < length; i++) {
          double t = Time(i);
          double width = 0.3 + 0.15 * std::sin(kTwoPi * t / 1.5 + voice);
          double amp = std::sin(kPi * k * width) / k * soft;
          b[i] += static_cast<float>(amp * std::sin(kTwoPi * f * k * t + phase));
        }
      }
      AddPartial(b, 2.0 * f, 0.12, voice, 0);
      AddPartial(b, 4.0 * f, 0.08, voice * 2.0, 0);
      AddPartial(b, 6.0 * f, 0.03, voice * 3.0, 0);
    }
    return Looped("Glass pad", b, cycles, 0.7);
  });
  v.instrument.nna = it::NnaNoteOff;
  v.instrument.fadeout = 24;
  v.instrument.volumeEnvelope = Sustain(14, 56, 40);
  return v;
}

Voice SynthBass() {
  Voice v = Zoned("Synth bass", {36}, [](int note) {
    double hz = NoteHz(note);
    Buffer b(static_cast<size_t>(Samples(2.0)), 0.0f);
    // A sawtooth through a filter that closes after the pluck, done
    // harmonic by harmonic in small blocks.
    const size_t block = 64;
    for (size_t start = 0; start < b.size(); start += block) {
      double t = Time(start);
      double cutoff = 420 + 1800 * std::exp(-t / 0.09);
      double env = AttackDecay(t, 0.004, 3.0);
      for (int k = 1; k <= 40; k++) {
        double f = hz * k;
        if (f > 8000) break;
        double amp = env / k / std::sqrt(1.0 + std::pow(f / cutoff, 4.0));
        if (amp < 1e-5) continue;
        for (size_t i = start; i < std::min(b.size(), start + block); i++)
          b[i] += static_cast<float>(amp * std::sin(kTwoPi * f * Time(i)));
      }
    }
    return OneShot("Synth bass", Shaped(b, 0.2, 0.85), hz);
  });
  v.instrument.nna = it::NnaNoteOff;
  v.instrument.fadeout = 128;
  return v;
}

Voice TightKick() {
  Buffer b = Thump(0.3, 50, 110, 0.025, 0.28, 0.5, 4000, 0.006, 1200);
  return Drum("Kick", OneShot("Kick", Shaped(b, 0.04, 0.85), NoteHz(60)), it::NnaCut);
}

Voice FingerSnap() {
  Buffer b(static_cast<size_t>(Samples(0.2)), 0.0f);
  Noise n(1210);
  BandPass snap, room;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    double v = snap.Run(n.Next(), 2300, 2.0) * AttackDecay(t, 0.0008, 0.05);
    v += 0.4 * room.Run(n.Next(), 1500, 0.8) * AttackDecay(t, 0.01, 0.16);
    b[i] = static_cast<float>(v);
  }
  return Drum("Snap", OneShot("Snap", Shaped(b, 0.03, 0.8), NoteHz(60)), it::NnaContinue);
}

Voice RimClick() {
  Buffer b(static_cast<size_t>(Samples(0.12)), 0.0f);
  Noise n(1220);
  AddPartial(b, 1720, 0.6, 0, 0.05);
  AddPartial(b, 820, 0.5, 0, 0.07);
  AddPartial(b, 3400, 0.2, 0, 0.02);
  HighPass hp;
  for (size_t i = 0; i < b.size(); i++) b[i] += static_cast<float>(0.5 * hp.Run(n.Next(), 3000) * Decay(Time(i), 0.004));
  for (size_t i = 0; i < 20; i++) b[i] *= static_cast<float>(i) / 20.0f;
  return Drum("Rim", OneShot("Rim", Shaped(b, 0.02, 0.8), NoteHz(60)), it::NnaCut);
}

// Metal: six square waves at unrelated pitches, only their top kept.
Buffer Metal(double seconds, double ring, uint32_t seed) {
  static const double base[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  Buffer b(static_cast<size_t>(Samples(seconds)), 0.0f);
  Noise n(seed);
  for (double f0 : base) {
    for (int k = 1; k <= 41; k += 2) {
      double f = f0 * 2.1 * k;
      if (f < 5000) continue;
      AddPartial(b, f, 0.4 / k, n.Unit() * kTwoPi, ring);
    }
  }
  HighPass hp1, hp2;
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    b[i] = hp2.Run(hp1.Run(b[i] + static_cast<float>(0.3 * n.Next() * Decay(t, ring)), 6500), 6500);
  }
  return b;
}

Voice ClosedHat() {
  return Drum("Hat", OneShot("Hat", Shaped(Metal(0.18, 0.14, 1230), 0.04, 0.9, 0), NoteHz(60)), it::NnaCut);
}

Voice OpenHat() {
  return Drum("Open hat", OneShot("Open hat", Shaped(Metal(0.5, 0.45, 1240), 0.1, 0.9, 0), NoteHz(60)), it::NnaCut);
}

Voice Tom() {
  // A soft tuned tom, recorded at A2 so fills can play it at any pitch.
  Buffer b(static_cast<size_t>(Samples(0.5)), 0.0f);
  Noise n(1250);
  LowPass lp;
  double phase = 0, hz = NoteHz(45);
  for (size_t i = 0; i < b.size(); i++) {
    double t = Time(i);
    phase += hz * (1.0 + 0.25 * std::exp(-t / 0.03)) / kRate;
    b[i] = static_cast<float>(std::sin(kTwoPi * phase) * AttackDecay(t, 0.002, 0.45) +
                              0.2 * lp.Run(n.Next(), 3000) * Decay(t, 0.02));
  }
  Voice v = Drum("Tom", OneShot("Tom", Shaped(b, 0.05, 0.8), hz), it::NnaContinue);
  return v;
}
