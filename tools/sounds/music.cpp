// The two music modules: the instruments are synthesised here, the songs are
// written out note by note as chord progressions, melodies, bass lines and
// drum grooves, one 64-row pattern (four bars of 4/4) per entry of the order
// list.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "synth.h"

using namespace synth;

namespace {

// ---- Instruments --------------------------------------------------------

// A note sampled at `sampledHz` sounds `noteHz` when played at C-5.
int C5Speed(double sampledHz, double noteHz) {
  return static_cast<int>(std::lround(kRate * noteHz / sampledHz));
}

// A warm electric piano: two-operator FM whose brightness fades quickly.
it::Sample PianoSample() {
  const double hz = NoteHz(60);
  Buffer b(static_cast<size_t>(Samples(2.2)));
  for (size_t i = 0; i < b.size(); i++) {
    double t = static_cast<double>(i) / kRate;
    double index = 1.4 * std::exp(-t / 0.25) + 0.2;
    double v = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t));
    v += 0.12 * std::sin(kTwoPi * hz * 7.0 * t) * std::exp(-t / 0.05);  // the tine
    b[i] = static_cast<float>(v * AttackDecay(t, 0.003, 2.4));
  }
  Finish(b, 0.001, 0.2, 0.7);
  it::Sample s;
  s.name = "Piano";
  s.data = ToPcm(b);
  s.c5Speed = kRate;
  return s;
}

// A plucked string (a delay line with averaging), exactly 168 samples per
// period.
it::Sample PluckSample() {
  const int period = 168;
  Noise n(21);
  std::vector<float> line(period);
  LowPass soften;
  for (int i = 0; i < period; i++) line[static_cast<size_t>(i)] = soften.Run(n.Next(), 5000);
  Buffer b(static_cast<size_t>(Samples(1.4)));
  for (size_t i = 0; i < b.size(); i++) {
    size_t k = i % period;
    size_t next = (i + 1) % period;
    float v = line[k];
    b[i] = v;
    line[k] = 0.4985f * (v + line[next]);
  }
  Finish(b, 0.0005, 0.15, 0.7);
  it::Sample s;
  s.name = "Pluck";
  s.data = ToPcm(b);
  s.c5Speed = C5Speed(static_cast<double>(kRate) / period, NoteHz(60));
  return s;
}

// A soft string pad: three slightly detuned voices, looped seamlessly (each
// voice completes a whole number of periods within the loop).
it::Sample PadSample() {
  const int period = 168, cycles = 256;
  const int length = period * cycles;
  Buffer b(static_cast<size_t>(length));
  const int voices[] = {cycles - 1, cycles, cycles + 1};
  for (int i = 0; i < length; i++) {
    double x = static_cast<double>(i) / length;
    double v = 0;
    for (int voice = 0; voice < 3; voice++) {
      for (int h = 1; h <= 14; h++) {
        double amp = 1.0 / std::pow(h, 1.6);
        v += amp * std::sin(kTwoPi * voices[voice] * h * x + voice * 1.3 + h * 0.7);
      }
    }
    b[static_cast<size_t>(i)] = static_cast<float>(v);
  }
  // The loop covers the whole sample, so only scale it (no fades).
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  for (float& v : b) v *= 0.6f / top;
  it::Sample s;
  s.name = "Pad";
  s.data = ToPcm(b);
  s.c5Speed = C5Speed(static_cast<double>(kRate) / period, NoteHz(60));
  s.loop = true;
  s.loopStart = 0;
  s.loopEnd = static_cast<uint32_t>(length);
  return s;
}

// A round bass: a sine with a little second and third harmonic and a short
// bright attack, sampled an octave below C-5.
it::Sample BassSample() {
  const double hz = NoteHz(48);
  Buffer b(static_cast<size_t>(Samples(1.6)));
  for (size_t i = 0; i < b.size(); i++) {
    double t = static_cast<double>(i) / kRate;
    double v = std::sin(kTwoPi * hz * t) + 0.35 * std::sin(2 * kTwoPi * hz * t) +
               0.12 * std::sin(3 * kTwoPi * hz * t);
    v += 0.3 * std::sin(5 * kTwoPi * hz * t) * std::exp(-t / 0.03);
    b[i] = static_cast<float>(v * AttackDecay(t, 0.004, 2.0));
  }
  Finish(b, 0.001, 0.2, 0.75);
  it::Sample s;
  s.name = "Bass";
  s.data = ToPcm(b);
  s.c5Speed = C5Speed(hz, NoteHz(60));
  return s;
}

// A mellow lead: a rounded square wave with a breath of vibrato, looped.
it::Sample LeadSample() {
  const int period = 168, cycles = 64;
  const int length = period * cycles;
  Buffer b(static_cast<size_t>(length));
  for (int i = 0; i < length; i++) {
    double x = static_cast<double>(i) * cycles / length;
    double v = 0;
    for (int h = 1; h <= 9; h++) v += (h % 2 ? 1.0 : 0.25) * std::sin(kTwoPi * h * x) / (h * h * 0.6 + 0.4);
    b[static_cast<size_t>(i)] = static_cast<float>(v);
  }
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  for (float& v : b) v *= 0.65f / top;
  it::Sample s;
  s.name = "Lead";
  s.data = ToPcm(b);
  s.c5Speed = C5Speed(static_cast<double>(kRate) / period, NoteHz(60));
  s.loop = true;
  s.loopStart = 0;
  s.loopEnd = static_cast<uint32_t>(length);
  s.vibratoSpeed = 8;
  s.vibratoDepth = 3;
  s.vibratoRate = 24;
  return s;
}

it::Sample KickSample() {
  Buffer b(static_cast<size_t>(Samples(0.35)));
  double phase = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = static_cast<double>(i) / kRate;
    phase += (48 + 90 * std::exp(-t / 0.035)) / kRate;
    b[i] = static_cast<float>(std::sin(kTwoPi * phase) * AttackDecay(t, 0.002, 0.35));
  }
  Finish(b, 0.0005, 0.05, 0.8);
  it::Sample s;
  s.name = "Kick";
  s.data = ToPcm(b);
  return s;
}

it::Sample SnareSample() {
  Buffer b(static_cast<size_t>(Samples(0.25)));
  Noise n(31);
  BandPass bp;
  for (size_t i = 0; i < b.size(); i++) {
    double t = static_cast<double>(i) / kRate;
    double v = 0.6 * std::sin(kTwoPi * 190 * t) * Decay(t, 0.08);
    v += bp.Run(n.Next(), 2400, 0.8) * Decay(t, 0.18);
    b[i] = static_cast<float>(v);
  }
  Finish(b, 0.0005, 0.05, 0.7);
  it::Sample s;
  s.name = "Snare";
  s.data = ToPcm(b);
  return s;
}

it::Sample HatSample(bool open) {
  Buffer b(static_cast<size_t>(Samples(open ? 0.3 : 0.09)));
  Noise n(open ? 41 : 42);
  HighPass hp1, hp2;
  for (size_t i = 0; i < b.size(); i++) {
    double t = static_cast<double>(i) / kRate;
    double v = hp2.Run(hp1.Run(n.Next(), 6500), 6500);
    b[i] = static_cast<float>(v * AttackDecay(t, open ? 0.004 : 0.001, open ? 0.3 : 0.06));
  }
  Finish(b, 0.0005, 0.02, 0.6);
  it::Sample s;
  s.name = open ? "Open hat" : "Hat";
  s.data = ToPcm(b);
  return s;
}

// The instrument numbers used by both songs.
enum { InsPiano = 1, InsPluck, InsPad, InsBass, InsLead, InsKick, InsSnare, InsHat, InsOpenHat };

void AddInstruments(it::Module& m) {
  m.samples = {PianoSample(), PluckSample(), PadSample(), BassSample(), LeadSample(),
               KickSample(),  SnareSample(), HatSample(false), HatSample(true)};
  for (size_t i = 0; i < m.samples.size(); i++) {
    it::Instrument ins;
    ins.name = m.samples[i].name;
    ins.sample = static_cast<int>(i + 1);
    ins.nna = it::NnaFade;
    ins.fadeout = 96;
    m.instruments.push_back(ins);
  }
  // The looped ones swell in, hold while the note is on and die away
  // after the note-off.
  it::Instrument& pad = m.instruments[InsPad - 1];
  pad.nna = it::NnaNoteOff;
  pad.fadeout = 24;
  pad.volumeEnvelope = {true, {{0, 0}, {20, 64}, {40, 52}, {110, 0}}, 2};
  it::Instrument& lead = m.instruments[InsLead - 1];
  lead.nna = it::NnaNoteOff;
  lead.fadeout = 48;
  lead.volumeEnvelope = {true, {{0, 0}, {3, 64}, {12, 50}, {40, 0}}, 2};
  // Drums simply stop when struck again.
  m.instruments[InsKick - 1].nna = it::NnaCut;
  m.instruments[InsHat - 1].nna = it::NnaCut;
  m.instruments[InsOpenHat - 1].nna = it::NnaCut;
}

// ---- Harmony ------------------------------------------------------------

struct Chord {
  int root;  // pitch class, C = 0
  bool minor;
};

Chord ParseChord(const std::string& s) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  int pc = base[s[0] - 'A'];
  size_t i = 1;
  if (i < s.size() && s[i] == 'b') {
    pc = (pc + 11) % 12;
    i++;
  } else if (i < s.size() && s[i] == '#') {
    pc = (pc + 1) % 12;
    i++;
  }
  return {pc, i < s.size() && s[i] == 'm'};
}

// The three chord tones, each placed in [low, low + 12).
std::vector<int> Voicing(const Chord& c, int low) {
  std::vector<int> out;
  for (int interval : {0, c.minor ? 3 : 4, 7}) {
    int pc = (c.root + interval) % 12;
    int note = low + ((pc - low % 12) + 12) % 12;
    out.push_back(note);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The chord's root in [low, low + 12).
int Root(const Chord& c, int low) { return low + ((c.root - low % 12) + 12) % 12; }
int Fifth(const Chord& c, int low) { return Root(c, low) + 7; }

// ---- Writing notes into a pattern ---------------------------------------

// "A4:4 C5:4 r:8 ...": note name and octave (C4 is middle C) or r for a
// rest, then the length in rows.
struct Event {
  int row;
  int note;  // -1 rest
  int length;
};

std::vector<Event> ParseLine(const std::string& text) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};
  std::vector<Event> events;
  std::istringstream in(text);
  std::string token;
  int row = 0;
  while (in >> token) {
    size_t colon = token.find(':');
    int length = std::atoi(token.c_str() + colon + 1);
    int note = -1;
    if (token[0] != 'r') {
      int pc = base[token[0] - 'A'];
      size_t i = 1;
      if (token[i] == 'b') {
        pc--;
        i++;
      } else if (token[i] == '#') {
        pc++;
        i++;
      }
      int octave = token[i] - '0';
      note = (octave + 1) * 12 + pc;
    }
    events.push_back({row, note, length});
    row += length;
  }
  return events;
}

struct Writer {
  it::Pattern& p;
  void Note(int channel, int row, int note, int instrument, int volume) {
    if (row < 0 || row >= p.rows) return;
    it::Cell& c = p.cells[static_cast<size_t>(row)][static_cast<size_t>(channel)];
    c.note = note;
    c.instrument = instrument;
    c.volume = volume;
  }
  void Off(int channel, int row) {
    if (row < 0 || row >= p.rows) return;
    it::Cell& c = p.cells[static_cast<size_t>(row)][static_cast<size_t>(channel)];
    if (c.note < 0) c.note = it::kNoteOff;
  }
  // A melody line from `row`; held instruments get a note-off where a rest
  // begins. `transpose` shifts every note.
  void Line(int channel, int row, const std::string& text, int instrument, int volume, bool held,
            int transpose = 0) {
    for (const Event& e : ParseLine(text)) {
      if (e.note >= 0) {
        // Longer notes a touch louder, so phrases breathe.
        int v = std::min(64, volume + (e.length >= 8 ? 4 : 0));
        Note(channel, row + e.row, e.note + transpose, instrument, v);
      } else if (held) {
        Off(channel, row + e.row);
      }
    }
  }
};

// One section of a song: four bars of chords and, per bar, a melody.
struct Section {
  const char* chords[4];
  const char* melody;  // 64 rows, or null
};

// ---- The menu song: calm and inviting, F major, 88 beats a minute ------

enum MenuLayer { MenuArp = 1, MenuPiano = 2, MenuDrums = 4, MenuBassWalk = 8, MenuPadHigh = 16, MenuCounter = 32 };

const Section kMenuSections[] = {
    // 0: the opening, chords only
    {{"F", "Am", "Bb", "C"}, nullptr},
    // 1: the theme asks
    {{"F", "Am", "Bb", "C"},
     "A4:4 C5:4 F5:6 E5:2  E5:4 C5:4 A4:8  F5:6 E5:2 D5:4 Bb4:4  C5:4 E5:4 G5:8"},
    // 2: the theme answers
    {{"F", "Am", "Bb", "C"},
     "A4:4 C5:4 F5:6 G5:2  A5:4 G5:4 E5:8  D5:6 C5:2 Bb4:4 D5:4  E5:4 D5:4 C5:8"},
    // 3: the middle, wistful
    {{"Dm", "Bb", "F", "C"},
     "D5:6 E5:2 F5:4 A5:4  G5:6 F5:2 D5:8  C5:4 F5:4 A5:4 C6:4  Bb5:4 A5:4 G5:8"},
    // 4: the lift
    {{"Bb", "C", "Am", "Dm"},
     "r:4 D5:2 F5:2 Bb5:8  r:4 E5:2 G5:2 C6:8  C6:4 A5:4 E5:4 C5:4  F5:6 E5:2 D5:8"},
    // 5: home again
    {{"Gm", "C", "F", "F"},
     "Bb4:4 D5:4 G5:6 F5:2  E5:4 G5:4 C5:8  A4:4 C5:4 F5:8  r:4 C5:4 A4:4 F4:4"},
};

struct OrderEntry {
  int section;
  int layers;
};

const OrderEntry kMenuOrder[] = {
    {0, MenuArp},
    {1, MenuArp | MenuPiano},
    {2, MenuArp | MenuPiano | MenuDrums},
    {3, MenuPiano | MenuDrums | MenuBassWalk | MenuCounter},
    {4, MenuArp | MenuPiano | MenuDrums | MenuBassWalk | MenuPadHigh},
    {5, MenuArp | MenuPiano | MenuDrums},
    {3, MenuArp | MenuPiano | MenuDrums | MenuBassWalk | MenuPadHigh},
    {1, MenuArp | MenuPiano | MenuDrums | MenuCounter},
    {5, MenuArp | MenuPiano},
};

// Channels of the menu song.
enum { McMelody, McCounter, McArp, McPad1, McPad2, McPad3, McBass, McKick, McSnare, McHat, McCount };

it::Pattern MenuPattern(const OrderEntry& entry) {
  const Section& s = kMenuSections[entry.section];
  it::Pattern p = it::NewPattern(64, McCount);
  Writer w{p};
  for (int bar = 0; bar < 4; bar++) {
    int row = bar * 16;
    Chord c = ParseChord(s.chords[bar]);
    Chord next = ParseChord(s.chords[(bar + 1) % 4]);
    // Pad: the chord held through the bar, a new swell per chord.
    std::vector<int> pad = Voicing(c, (entry.layers & MenuPadHigh) ? 60 : 55);
    for (int v = 0; v < 3; v++) w.Note(McPad1 + v, row, pad[static_cast<size_t>(v)], InsPad, 22);
    // Music-box arpeggio in eighths, up and back down.
    if (entry.layers & MenuArp) {
      std::vector<int> a = Voicing(c, 65);
      const int shape[] = {a[0], a[1], a[2], a[0] + 12, a[1] + 12, a[2], a[1], a[0]};
      for (int k = 0; k < 8; k++) w.Note(McArp, row + 2 * k, shape[k], InsPluck, k == 0 ? 30 : (k % 2 ? 20 : 25));
    }
    // Bass: root on one, fifth on three, and a step towards the next chord.
    int root = Root(c, 36);
    w.Note(McBass, row, root, InsBass, 48);
    w.Note(McBass, row + 8, (entry.layers & MenuBassWalk) ? Fifth(c, 36) : root + 12, InsBass, 40);
    if (entry.layers & MenuBassWalk) {
      int target = Root(next, 36);
      int approach = target + (target > root ? -2 : 2);
      w.Note(McBass, row + 14, approach, InsBass, 32);
    }
    // Soft drums: a heartbeat kick, a brushed snare, a gentle hat.
    if (entry.layers & MenuDrums) {
      w.Note(McKick, row, 60, InsKick, 40);
      w.Note(McKick, row + 10, 60, InsKick, 24);
      w.Note(McSnare, row + 8, 60, InsSnare, 18);
      for (int k = 0; k < 8; k++) w.Note(McHat, row + 2 * k, 60, InsHat, k % 2 ? 10 : 16);
    }
  }
  if (s.melody && (entry.layers & MenuPiano)) w.Line(McMelody, 0, s.melody, InsPiano, 46, false);
  // The counter-line: the melody an octave down, quieter and a beat late,
  // on the plucked string.
  if (s.melody && (entry.layers & MenuCounter)) w.Line(McCounter, 4, s.melody, InsPluck, 22, false, -12);
  return p;
}

// ---- The game song: focused and unobtrusive, A minor, 104 beats -----

enum GameLayer { GameDrums = 1, GameMelody = 2, GameFullBass = 4, GameHatOpen = 8, GamePad = 16, GameHighMelody = 32 };

const Section kGameSections[] = {
    // 0: the pulse alone
    {{"Am", "F", "C", "G"}, nullptr},
    // 1: the tune, first half
    {{"Am", "F", "C", "G"},
     "E5:8 C5:4 B4:4  A4:12 r:4  G4:4 C5:4 E5:8  D5:12 r:4"},
    // 2: the tune, second half
    {{"Am", "F", "G", "E"},
     "E5:8 A5:4 G5:4  F5:8 E5:4 C5:4  D5:4 B4:4 G4:8  B4:12 G#4:4"},
    // 3: the turn
    {{"Dm", "Am", "F", "E"},
     "F5:8 E5:4 D5:4  C5:8 E5:8  A5:6 G5:2 F5:4 E5:4  E5:8 D5:4 B4:4"},
    // 4: the close
    {{"F", "G", "Am", "Am"},
     "C5:4 F5:4 A5:8  B4:4 D5:4 G5:8  A5:8 E5:8  A4:12 r:4"},
    // 5: the tune, varied
    {{"Am", "F", "C", "G"},
     "A5:4 G5:4 E5:8  F5:4 E5:4 C5:8  E5:4 G5:4 C6:8  B5:8 D5:4 r:4"},
};

const OrderEntry kGameOrder[] = {
    {0, GamePad},
    {1, GameDrums | GameMelody},
    {2, GameDrums | GameMelody | GameFullBass},
    {5, GameDrums | GameMelody | GameFullBass | GameHatOpen},
    {3, GameMelody | GamePad},
    {4, GameDrums | GameMelody | GamePad | GameFullBass},
    {0, GameDrums | GameFullBass | GameHatOpen},
    {1, GameDrums | GameMelody | GameFullBass | GameHatOpen | GameHighMelody},
    {2, GameDrums | GameMelody | GameFullBass | GamePad},
    {4, GameMelody | GamePad},
};

enum { GcMelody, GcArp, GcPad1, GcPad2, GcPad3, GcBass, GcKick, GcSnare, GcHat, GcCount };

it::Pattern GamePattern(const OrderEntry& entry) {
  const Section& s = kGameSections[entry.section];
  it::Pattern p = it::NewPattern(64, GcCount);
  Writer w{p};
  for (int bar = 0; bar < 4; bar++) {
    int row = bar * 16;
    Chord c = ParseChord(s.chords[bar]);
    // The ostinato: sixteenths over the chord, accented on each beat.
    std::vector<int> a = Voicing(c, 57);
    const int shape[] = {a[0], a[1], a[2], a[1]};
    for (int k = 0; k < 16; k++) {
      int note = shape[k % 4] + ((k / 4) == 2 ? 12 : 0);
      w.Note(GcArp, row + k, note, InsPluck, k % 4 == 0 ? 26 : 16);
    }
    if (entry.layers & GamePad) {
      std::vector<int> pad = Voicing(c, 52);
      for (int v = 0; v < 3; v++) w.Note(GcPad1 + v, row, pad[static_cast<size_t>(v)], InsPad, 16);
    } else if (bar == 0) {
      for (int v = 0; v < 3; v++) w.Off(GcPad1 + v, row);
    }
    // Bass: steady eighths on the root, the octave on the off-beats.
    int root = Root(c, 33);
    for (int k = 0; k < 8; k++) {
      bool full = entry.layers & GameFullBass;
      if (!full && k % 4) continue;
      int note = (full && k % 4 == 3) ? root + 12 : root;
      w.Note(GcBass, row + 2 * k, note, InsBass, k % 2 ? 30 : 42);
    }
    if (entry.layers & GameDrums) {
      w.Note(GcKick, row, 60, InsKick, 44);
      w.Note(GcKick, row + 8, 60, InsKick, 40);
      if (bar % 2) w.Note(GcKick, row + 10, 60, InsKick, 26);
      w.Note(GcSnare, row + 4, 60, InsSnare, 24);
      w.Note(GcSnare, row + 12, 60, InsSnare, 24);
      for (int k = 0; k < 8; k++) {
        bool open = (entry.layers & GameHatOpen) && k == 7;
        w.Note(GcHat, row + 2 * k, 60, open ? InsOpenHat : InsHat, k % 2 ? 12 : 18);
      }
    }
  }
  if (s.melody && (entry.layers & GameMelody))
    w.Line(GcMelody, 0, s.melody, InsLead, 34, true, (entry.layers & GameHighMelody) ? 12 : 0);
  else
    w.Off(GcMelody, 0);
  return p;
}

}  // namespace

it::Module MakeMenuSong() {
  it::Module m;
  m.name = "Vantrel - Welcome";
  m.speed = 6;
  m.tempo = 88;
  m.mixVolume = 72;
  // melody, counter, arpeggio, three pad voices, bass, kick, snare, hat
  m.channelPan = {38, 22, 24, 16, 32, 48, 32, 32, 36, 42};
  AddInstruments(m);
  int n = 0;
  for (const OrderEntry& e : kMenuOrder) {
    m.patterns.push_back(MenuPattern(e));
    m.orders.push_back(n++);
  }
  return m;
}

it::Module MakeGameSong() {
  it::Module m;
  m.name = "Vantrel - In Play";
  m.speed = 6;
  m.tempo = 104;
  m.mixVolume = 72;
  // melody, ostinato, three pad voices, bass, kick, snare, hat
  m.channelPan = {36, 20, 14, 32, 50, 32, 32, 30, 44};
  AddInstruments(m);
  int n = 0;
  for (const OrderEntry& e : kGameOrder) {
    m.patterns.push_back(GamePattern(e));
    m.orders.push_back(n++);
  }
  return m;
}
