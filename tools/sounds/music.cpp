// The two music modules, written out section by section: chords with
// sevenths, ninths and inversions that the voice leading picks, melodies,
// counter-lines, an accompaniment that changes with every section, fills
// at the ends of phrases and a rise and fall of loudness across the song.
// Each song has instruments of its own (instruments.h).
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "instruments.h"
#include "score.h"

using score::Chord;
using score::kBar;
using score::Timeline;

namespace {

// ---- Sections ---------------------------------------------------------------

// A section placed in its song: where it starts, its chords, and how loud
// it is at its start, its middle and its end (1 = the song's loudest).
struct Part {
  int start;
  int bars;
  std::vector<score::ChordSpan> chords;
  double from, peak, to;

  int Rows() const { return bars * kBar; }
  int End() const { return start + Rows(); }
  double Level(int row) const {
    double x = static_cast<double>(row) / Rows();
    return x < 0.5 ? from + (peak - from) * x * 2 : peak + (to - peak) * (x - 0.5) * 2;
  }
  // A note's volume: the part's level, with a small fixed wobble so that
  // repeated notes are never mechanically equal.
  int Vol(int base, int row, int channel = 0) const {
    int wobble = ((row * 7 + channel * 13 + start) % 5) - 2;
    return std::clamp(static_cast<int>(std::lround(base * Level(row))) + wobble, 1, 64);
  }
  const score::ChordSpan& SpanAt(int row) const {
    const score::ChordSpan* found = &chords.front();
    for (const score::ChordSpan& s : chords)
      if (s.row <= row) found = &s;
    return *found;
  }
  const Chord& ChordAt(int row) const { return SpanAt(row).chord; }
  // The chord after the one sounding at `row` (the first again at the end).
  const Chord& NextChord(int row) const {
    for (const score::ChordSpan& s : chords)
      if (s.row > row) return s.chord;
    return chords.front().chord;
  }
};

// Parts are laid end to end (a deque: the references handed out stay good).
struct Plan {
  std::deque<Part> parts;
  int rows = 0;
  Part& Add(int bars, const char* chords, double from, double peak, double to, int transpose = 0) {
    Part p{rows, bars, score::ParseChords(chords), from, peak, to};
    for (score::ChordSpan& s : p.chords) {
      s.chord.root = (s.chord.root + transpose + 12) % 12;
      s.chord.bass = (s.chord.bass + transpose + 12) % 12;
    }
    rows += bars * kBar;
    parts.push_back(p);
    return parts.back();
  }
  // Patterns of at most four bars, never across a part's end.
  std::vector<int> PatternEnds() const {
    std::vector<int> ends;
    for (const Part& p : parts)
      for (int r = p.start + 4 * kBar; r <= p.End(); r += 4 * kBar) ends.push_back(r);
    for (const Part& p : parts)
      if (p.Rows() % (4 * kBar)) ends.push_back(p.End());
    std::sort(ends.begin(), ends.end());
    return ends;
  }
};

// ---- Writing parts ----------------------------------------------------------

// Both songs carry their tune on channels 0 and 1 (the lead and its
// double); the accompaniment keeps out of its way.
constexpr int kTuneChannels = 2;

// A melody; `held` instruments are released where a rest begins and after
// their last note.
void Melody(Timeline& t, const Part& p, int channel, int instrument, const std::string& line, int base, bool held,
            int transpose = 0, int fromRow = 0) {
  std::vector<score::Note> notes = score::ParseLine(line);
  int end = fromRow;
  for (const score::Note& n : notes) {
    int row = fromRow + n.row;
    end = row + n.length;
    if (n.note < 0) {
      if (held) t.Off(channel, p.start + row);
      continue;
    }
    if (channel < kTuneChannels) t.Sing(p.start + row, n.length, n.note + transpose);
    // Long notes sing out a little; quick ones off the beat are lighter.
    int v = base + (n.length >= 8 ? 3 : 0) - (row % 4 != 0 ? 3 : 0);
    t.Play(channel, p.start + row, n.note + transpose, instrument, p.Vol(v, row, channel));
  }
  if (held) t.Off(channel, p.start + end);
}

// Held chords on `voices` channels from `channels[0]`, voice-led from the
// previous chord; a voice that keeps its note is not struck again.
void Pad(Timeline& t, const Part& p, int firstChannel, int voices, int instrument, int low, int high, int base,
         std::vector<int>& previous, int fromBar = 0, int toBar = -1, bool release = true) {
  if (toBar < 0) toBar = p.bars;
  std::vector<int> sounding = previous;
  for (const score::ChordSpan& s : p.chords) {
    if (s.row < fromBar * kBar || s.row >= toBar * kBar) continue;
    Chord clear = t.Clear(s.chord, p.start + s.row, p.start + s.row + s.length, true);
    std::vector<int> notes = score::Lead(clear, previous, voices, low, high);
    for (int k = 0; k < voices; k++) {
      int ch = firstChannel + k;
      int v = p.Vol(base, s.row, ch);
      if (sounding.size() == static_cast<size_t>(voices) && sounding[static_cast<size_t>(k)] == notes[static_cast<size_t>(k)])
        t.Volume(ch, p.start + s.row, v);
      else
        t.Play(ch, p.start + s.row, notes[static_cast<size_t>(k)], instrument, v);
    }
    previous = notes;
    sounding = notes;
  }
  if (release) {
    for (int k = 0; k < voices; k++) t.Off(firstChannel + k, p.start + toBar * kBar);
    previous.clear();
  }
}

// Chords struck together at `rows` of each bar (and wherever the chord
// changes), one channel per voice.
void Comp(Timeline& t, const Part& p, int firstChannel, int voices, int instrument, int low, int high, int base,
          const std::vector<int>& rows, std::vector<int>& previous, int fromBar = 0, int toBar = -1) {
  if (toBar < 0) toBar = p.bars;
  for (int bar = fromBar; bar < toBar; bar++) {
    std::vector<int> hits = rows;
    for (const score::ChordSpan& s : p.chords)
      if (s.row > bar * kBar && s.row < (bar + 1) * kBar) hits.push_back(s.row - bar * kBar);
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    for (int h : hits) {
      int row = bar * kBar + h;
      Chord clear = t.Clear(p.ChordAt(row), p.start + row, p.start + row + 4, false);
      std::vector<int> notes = score::Lead(clear, previous, voices, low, high);
      for (int k = 0; k < voices; k++) {
        int accent = h == 0 ? 3 : 0;
        // The voices of a chord a tick apart, low to high: struck, not stamped.
        t.Play(firstChannel + k, p.start + row, notes[static_cast<size_t>(k)], instrument,
               p.Vol(base + accent - k, row, firstChannel + k), k > 0 && h % 4 == 0 ? 1 : 0);
      }
      previous = notes;
    }
  }
}

// A figure over the chord tones between `low` and `high`: `shape` picks a
// tone by index (wrapping) for each step of `step` rows; accents on beats.
void Figure(Timeline& t, const Part& p, int channel, int instrument, int low, int high, int base,
            const std::vector<int>& shape, int step, int fromBar = 0, int toBar = -1, int swingTicks = 0) {
  if (toBar < 0) toBar = p.bars;
  int k = 0;
  for (int row = fromBar * kBar; row < toBar * kBar; row += step, k++) {
    std::vector<int> tones = score::Spread(t.Clear(p.ChordAt(row), p.start + row, p.start + row + step, false), low, high);
    if (tones.empty()) continue;
    int index = shape[static_cast<size_t>(k) % shape.size()];
    int note = tones[static_cast<size_t>(index) % tones.size()];
    int accent = row % 4 == 0 ? (row % kBar == 0 ? 5 : 2) : 0;
    int delay = (swingTicks && row % 4 == 2) ? swingTicks : 0;
    t.Play(channel, p.start + row, note, instrument, p.Vol(base + accent, row, channel), delay);
  }
}

// A run up (or down) the chord's tones in sixteenths over `rows` rows
// ending at `endRow`: the fill of a phrase's last beat.
void Run(Timeline& t, const Part& p, int channel, int instrument, int low, int high, int base, int endRow, int rows,
         bool up) {
  std::vector<int> tones = score::Spread(p.ChordAt(endRow - 1), low, high);
  if (tones.empty()) return;
  for (int k = 0; k < rows; k++) {
    size_t i = static_cast<size_t>(up ? k : rows - 1 - k) * tones.size() / static_cast<size_t>(rows);
    int row = endRow - rows + k;
    t.Play(channel, p.start + row, tones[std::min(i, tones.size() - 1)], instrument,
           p.Vol(base - 6 + 8 * k / rows, row, channel));
  }
}

enum BassStyle { BassWhole, BassHalf, BassWalk, BassSync };

// Where a bass line is: its range and its last root, so that each chord's
// bass note takes the octave nearest the last one (a line, not leaps).
struct BassLine {
  int low, high, last;
  int Nearest(int pc) const {
    int best = score::NoteAtOrAbove(pc, low);
    for (int n = best + 12; n <= high; n += 12)
      if (std::abs(n - last) < std::abs(best - last)) best = n;
    return best;
  }
};

// The bass line under the part's chords.
void Bass(Timeline& t, const Part& p, int channel, int instrument, int style, BassLine& line, int base,
          int fromBar = 0, int toBar = -1) {
  if (toBar < 0) toBar = p.bars;
  for (const score::ChordSpan& s : p.chords) {
    if (s.row < fromBar * kBar || s.row >= toBar * kBar) continue;
    const Chord& c = s.chord;
    int root = line.Nearest(c.bass);
    line.last = root;
    int fifth = score::NoteAtOrAbove((c.root + 7) % 12, root + 1);
    int third = score::NoteAtOrAbove((c.root + c.intervals[1]) % 12, root + 1);
    int next = line.Nearest(p.NextChord(s.row).bass);
    // A step into the next chord's bass note, from the nearer side.
    int approach = next + (next > root ? -1 : 1);
    if (next == root) approach = fifth;
    auto at = [&](int offset, int note, int v) {
      if (offset < s.length) t.Play(channel, p.start + s.row + offset, note, instrument, p.Vol(v, s.row + offset, channel));
    };
    switch (style) {
      case BassWhole:
        at(0, root, base);
        break;
      case BassHalf:
        at(0, root, base);
        at(8, c.bass == c.root ? fifth : root, base - 4);
        break;
      case BassWalk:
        at(0, root, base);
        if (s.length >= 16) {
          at(4, third, base - 5);
          at(8, fifth, base - 3);
          at(12, approach, base - 6);
        } else {
          at(4, approach, base - 6);
        }
        break;
      case BassSync:
        at(0, root, base);
        at(6, root, base - 6);
        if (s.length >= 16) {
          at(10, root + 12, base - 8);
          at(12, fifth, base - 4);
          at(14, approach, base - 8);
        }
        break;
    }
  }
}

// A module of the song's rows, at six ticks a row.
it::Module Song(const char* name, int tempo, int mixVolume, std::vector<int> pans, const std::vector<Voice>& voices,
                const Timeline& t, const Plan& plan) {
  it::Module m;
  m.name = name;
  m.speed = 6;
  m.tempo = tempo;
  m.mixVolume = mixVolume;
  m.channelPan = std::move(pans);
  AddVoices(m, voices);
  t.Store(m, plan.PatternEnds());
  return m;
}

// ---- The menu song ------------------------------------------------------
// "Welcome": F major, 80 beats a minute, about three minutes. A chamber
// group: the flute and the piano share the tune, the strings take the
// bridge, the harp and the piano change their figures from section to
// section, a brushed kit comes and goes.

enum MenuInstrument {
  MiPiano = 1, MiHarp, MiFlute, MiStrings, MiCelesta, MiBass,
  MiKick, MiBrush, MiSwish, MiRide, MiShaker
};

enum MenuChannel {
  McLead, McDouble, McCounter, McPianoLow, McPiano1, McPiano2, McPiano3, McHarp,
  McPad1, McPad2, McPad3, McPad4, McBass, McKick, McBrush, McSwish, McRide, McCelesta,
  McCount
};

const char* const kMenuThemeA =
    "C5:4 A5:6 G5:2 F5:4  E5:6 D5:2 C5:8  D5:4 Bb5:6 A5:2 G5:4  F5:8 E5:4 r:4 "
    "A4:4 D5:4 F5:4 A5:4  Bb5:6 A5:2 G5:4 E5:4  F5:6 C5:2 D5:4 F5:4  G5:6 F5:2 E5:4 r:4";
const char* const kMenuThemeB =
    "C5:4 A5:6 G5:2 F5:4  E5:6 D5:2 F#5:4 A5:4  Bb5:6 A5:2 G5:4 D5:4  Db5:6 C5:2 Bb4:8 "
    "A4:4 C5:4 F5:6 G5:2  A5:6 F5:2 D5:4 B4:4  Bb4:4 D5:4 G5:4 E5:4  F5:12 r:4";
const char* const kMenuChordsA = "Fmaj7 | Am7 | Bbmaj7 | C7sus4 C7 | Dm7 | Gm7 C7 | F/A Bbmaj7 | Gm7 C7";
const char* const kMenuChordsB = "Fmaj7 | Am7 D7 | Gm7 | Bbm6 | F/C | Dm7 G7 | Gm7 C7 | F6";

// The brushed kit: kick on one (and the and of three when `busy`), the
// brush on two and four, a swish across each bar, and a ride or shaker
// in eighths; a roll of brush strokes into every fourth bar's end.
void MenuDrums(Timeline& t, const Part& p, bool busy, bool ride, bool shaker, int fromBar = 0, int toBar = -1) {
  if (toBar < 0) toBar = p.bars;
  for (int bar = fromBar; bar < toBar; bar++) {
    int r = bar * kBar;
    bool fill = bar % 4 == 3;
    t.Play(McKick, p.start + r, 60, MiKick, p.Vol(34, r));
    if (busy) t.Play(McKick, p.start + r + 10, 60, MiKick, p.Vol(22, r + 10));
    t.Play(McSwish, p.start + r, 60, MiSwish, p.Vol(20, r));
    t.Play(McBrush, p.start + r + 4, 60, MiBrush, p.Vol(30, r + 4));
    if (!fill) {
      t.Play(McBrush, p.start + r + 12, 60, MiBrush, p.Vol(30, r + 12));
    } else {
      // The roll: four strokes growing into the next bar.
      for (int k = 0; k < 4; k++) t.Play(McBrush, p.start + r + 12 + k, 60, MiBrush, p.Vol(18 + 5 * k, r + 12 + k));
    }
    for (int k = 0; k < 8; k++) {
      int row = r + 2 * k;
      if (ride) t.Play(McRide, p.start + row, 60, MiRide, p.Vol(k % 2 ? 16 : 22, row), k % 2 ? 1 : 0);
      else if (shaker) t.Play(McRide, p.start + row, 60, MiShaker, p.Vol(k % 2 ? 20 : 14, row), k % 2 ? 1 : 0);
    }
  }
}

it::Module MenuSong() {
  Plan plan;
  Part& intro = plan.Add(4, "Fmaj7 | Bbmaj7/F | Fmaj7 | C7sus4 C7", 0.73, 0.76, 0.77);
  Part& a1 = plan.Add(8, kMenuChordsA, 0.8, 0.83, 0.82);
  Part& a2 = plan.Add(8, kMenuChordsB, 0.83, 0.88, 0.86);
  Part& bridge = plan.Add(8, "Bbmaj7 | Cm7 F7 | Bbmaj7 | Ebmaj7 | Am7 | D7 | Gm7 | C7sus4 C7", 0.84, 0.97, 0.88);
  Part& interlude = plan.Add(4, "Bbmaj7 | Am7 | Gm7 | C7sus4 C7", 0.75, 0.76, 0.78);
  Part& a3 = plan.Add(8, kMenuChordsA, 0.87, 0.92, 0.9);
  Part& turn = plan.Add(2, "Am7 | D7sus4 D7", 0.9, 0.93, 0.95);
  Part& a4 = plan.Add(8, kMenuChordsB, 0.97, 1, 0.95, 2);
  Part& outro = plan.Add(8, "Cmaj7 | Bm7 | Am7 | D7sus4 | Bbmaj7 | Gm7 | C7sus4 | C7", 0.91, 0.79, 0.7);

  Timeline t(McCount, plan.rows);
  BassLine bass{34, 50, 41};
  // piano harp flute strings celesta bass kick brush swish ride shaker
  t.gain = {0, 1.4, 1.5, 0.66, 1.2, 1.2, 1.1, 1.2, 1.8, 1.8, 2.6, 2.6};
  std::vector<int> pad, piano;
  const std::vector<int> rollUp = {0, 1, 2, 3, 4, 5, 4, 3};
  const std::vector<int> harp16 = {0, 2, 4, 6, 5, 3, 1, 3};
  const std::vector<int> broken = {0, 2, 1, 3, 2, 4, 3, 2};

  // Intro: the harp rolls the chords, the strings breathe under it, and the
  // celesta hints at the tune.
  Figure(t, intro, McHarp, MiHarp, 53, 79, 34, rollUp, 2, 0, 4, 1);
  Pad(t, intro, McPad1, 3, MiStrings, 52, 69, 24, pad);
  Bass(t, intro, McBass, MiBass, BassWhole, bass, 40, 1);
  Melody(t, intro, McCelesta, MiCelesta, "r:8 C5:4 A5:4  G5:8 F5:8  r:8 A5:4 C6:4  Bb5:8 G5:8", 36, false);
  Run(t, intro, McHarp, MiHarp, 60, 88, 30, 64, 6, true);

  // A1: the flute sings the tune over the piano's broken chords; the
  // brushes join halfway.
  Melody(t, a1, McLead, MiFlute, kMenuThemeA, 50, true);
  Figure(t, a1, McPianoLow, MiPiano, 48, 76, 36, broken, 2, 0, 8, 1);
  Pad(t, a1, McPad1, 3, MiStrings, 52, 69, 18, pad);
  Bass(t, a1, McBass, MiBass, BassHalf, bass, 42);
  MenuDrums(t, a1, false, false, false, 4);
  Run(t, a1, McHarp, MiHarp, 60, 84, 28, 4 * kBar, 4, true);
  Run(t, a1, McHarp, MiHarp, 60, 88, 30, 8 * kBar, 6, true);

  // A2: the tune again, the harp in sixteenths, the piano comping off the
  // beat, the bass moving in quarters, a shaker.
  Melody(t, a2, McLead, MiFlute, kMenuThemeB, 52, true);
  Figure(t, a2, McHarp, MiHarp, 60, 86, 26, harp16, 1, 0, 8);
  Comp(t, a2, McPiano1, 3, MiPiano, 53, 70, 30, {0, 6, 10}, piano);
  Pad(t, a2, McPad1, 3, MiStrings, 55, 72, 16, pad);
  Bass(t, a2, McBass, MiBass, BassWalk, bass, 42);
  MenuDrums(t, a2, true, false, true);
  // The piano's pick-up into the bridge.
  Melody(t, a2, McPianoLow, MiPiano, "r:12 C5:1 D5:1 E5:1 F5:1", 30, false, 0, 7 * kBar);

  // Bridge: the strings take the tune in Bb, the piano plays quarter-note
  // chords, the bass walks, the ride opens up; it swells and settles.
  Melody(t, bridge, McLead, MiStrings, "D5:8 F5:4 A5:4  G5:8 A5:4 Eb5:4  D5:6 C5:2 Bb4:4 D5:4  G5:6 F5:2 G5:4 Bb5:4 "
         "C6:8 A5:4 E5:4  F#5:6 E5:2 D5:4 C5:4  Bb4:4 D5:4 F5:4 A5:4  G5:8 E5:4 r:4", 50, true);
  Comp(t, bridge, McPiano1, 3, MiPiano, 55, 72, 28, {0, 4, 8, 12}, piano);
  Pad(t, bridge, McPad1, 2, MiStrings, 45, 57, 20, pad);
  Bass(t, bridge, McBass, MiBass, BassWalk, bass, 44);
  MenuDrums(t, bridge, false, true, false);
  Run(t, bridge, McHarp, MiHarp, 60, 88, 30, 4 * kBar, 6, true);
  Run(t, bridge, McHarp, MiHarp, 62, 91, 32, 8 * kBar, 8, false);

  // Interlude: the piano alone, a new turn of the tune, a held chord under.
  Melody(t, interlude, McLead, MiPiano, "A5:4 F5:2 D5:2 C5:8  G5:4 E5:2 C5:2 B4:8  F5:4 D5:2 Bb4:2 A4:8  Bb4:4 C5:4 E5:4 G5:4",
         46, false);
  Comp(t, interlude, McPiano1, 3, MiPiano, 50, 65, 24, {0, 8}, piano);
  Pad(t, interlude, McPad1, 3, MiStrings, 52, 69, 14, pad);
  Bass(t, interlude, McBass, MiBass, BassWhole, bass, 38);
  Melody(t, interlude, McCelesta, MiCelesta, "r:56 E6:4 G6:4", 26, false);

  // A3: the tune on the piano, the celesta an octave above it, a cello-like
  // counter-line in the strings, the harp in sixteenths.
  Melody(t, a3, McLead, MiPiano, kMenuThemeA, 52, false);
  Melody(t, a3, McCelesta, MiCelesta, kMenuThemeA, 26, false, 12);
  Melody(t, a3, McCounter, MiStrings, "A4:16  G4:16  F4:8 A4:8  Bb4:8 G4:8  A4:8 F4:8  F4:8 E4:8  A4:8 D5:8  Bb4:12 r:4",
         34, true, -12);
  Figure(t, a3, McHarp, MiHarp, 60, 86, 24, harp16, 1, 0, 8);
  Pad(t, a3, McPad1, 3, MiStrings, 55, 72, 16, pad);
  Bass(t, a3, McBass, MiBass, BassHalf, bass, 42, 0, 4);
  Bass(t, a3, McBass, MiBass, BassWalk, bass, 44, 4, 8);
  MenuDrums(t, a3, true, false, true, 0, 4);
  MenuDrums(t, a3, true, true, false, 4, 8);

  // The turn: up a step into G major.
  Melody(t, turn, McLead, MiFlute, "E5:4 G5:4 A5:4 C6:4  G5:6 A5:2 F#5:4 D5:4", 52, true);
  Figure(t, turn, McHarp, MiHarp, 60, 86, 26, harp16, 1);
  Pad(t, turn, McPad1, 3, MiStrings, 55, 72, 20, pad);
  Bass(t, turn, McBass, MiBass, BassWalk, bass, 44);
  MenuDrums(t, turn, true, true, false);
  for (int k = 0; k < 8; k++) t.Play(McBrush, turn.start + kBar + 8 + k, 60, MiBrush, turn.Vol(14 + 3 * k, kBar + 8 + k));

  // A4: the fullest: flute and strings in octaves, the piano's broken
  // chords, the harp, the ride.
  Melody(t, a4, McLead, MiFlute, kMenuThemeB, 54, true, 2);
  Melody(t, a4, McDouble, MiStrings, kMenuThemeB, 36, true, -10);
  Figure(t, a4, McPianoLow, MiPiano, 50, 77, 32, broken, 2, 0, 8, 1);
  Figure(t, a4, McHarp, MiHarp, 62, 88, 22, harp16, 1, 0, 8);
  Pad(t, a4, McPad1, 4, MiStrings, 55, 74, 16, pad);
  Bass(t, a4, McBass, MiBass, BassWalk, bass, 46);
  MenuDrums(t, a4, true, true, false);
  Run(t, a4, McCelesta, MiCelesta, 72, 96, 26, 8 * kBar, 8, true);

  // Outro: the tune's last words, softer and softer, back towards F for
  // the start again.
  Melody(t, outro, McLead, MiFlute, "E5:8 G5:4 B5:4  A5:8 F#5:8  E5:8 C5:4 A4:4  G4:12 r:4", 48, true);
  Melody(t, outro, McCelesta, MiCelesta, "r:64 r:4 D6:4 F6:4 A6:4  Bb6:8 A6:4 F6:4  G6:16", 28, false);
  Comp(t, outro, McPiano1, 3, MiPiano, 52, 70, 28, {0}, piano);
  Figure(t, outro, McHarp, MiHarp, 55, 81, 26, rollUp, 2, 0, 8, 1);
  Pad(t, outro, McPad1, 3, MiStrings, 52, 69, 20, pad);
  Bass(t, outro, McBass, MiBass, BassWhole, bass, 40);
  MenuDrums(t, outro, false, true, false, 0, 4);
  Run(t, outro, McHarp, MiHarp, 55, 86, 24, 8 * kBar, 8, true);

  // The menu plays its song louder than the game plays its own: a lower
  // mix volume keeps the two close in the game's mixer.
  return Song("Vantrel - Welcome", 80, 37,
              // lead dbl ctr pnL pn1 pn2 pn3 harp pad1..4        bass kick brsh swsh ride cel
              {30, 40, 22, 26, 24, 32, 40, 44, 18, 28, 36, 46, 32, 32, 28, 36, 40, 38},
              {FeltPiano(), Harp(), Flute(), Strings(), Celesta(), UprightBass(), BrushKick(), BrushSnare(),
               BrushSwish(), Ride(), Shaker()},
              t, plan);
}

// ---- The game song ------------------------------------------------------
// "In Play": A minor, 90 beats a minute, just under three minutes. A mallet
// band: the clarinet and the vibraphone share the tune, the marimba's
// figure changes with each section and rests in others, a glassy pad, a
// round synth bass and a light kit with toms for the fills. The third
// chorus rises a whole step to B minor; the coda comes home.

enum GameInstrument {
  GiMarimba = 1, GiVibes, GiClarinet, GiKalimba, GiPad, GiBass,
  GiKick, GiSnap, GiRim, GiHat, GiOpenHat, GiTom
};

enum GameChannel {
  GcLead, GcDouble, GcMarimba, GcMarimba2, GcVibes1, GcVibes2, GcVibes3, GcKalimba,
  GcPad1, GcPad2, GcPad3, GcBass, GcKick, GcSnap, GcRim, GcHat, GcTom,
  GcCount
};

const char* const kGameThemeA =
    "E5:6 B5:2 A5:4 E5:4  C5:6 G5:2 E5:8  F5:4 E5:2 D5:2 C5:4 A4:4  B4:8 G#4:4 B4:4 "
    "E5:6 B5:2 A5:4 C6:4  B5:6 G5:2 E5:8  A5:4 G5:2 F5:2 E5:4 C5:4  D5:6 C5:2 B4:4 G#4:4";
const char* const kGameThemeB =
    "E5:6 B5:2 A5:4 E5:4  C5:6 G5:2 A5:8  F5:4 E5:4 D5:4 E5:4  F5:6 D5:2 B4:8 "
    "C5:4 E5:4 G5:4 B5:4  A5:6 G5:2 E5:4 C5:4  D5:6 F5:2 E5:4 G#5:4  A5:12 r:4";
const char* const kGameChordsA = "Am9 | Fmaj7 | Dm7 | E7sus4 E7 | Am9 | Cmaj7/G | Fmaj7 | Bm7b5 E7";

// Marimba figures: eighths climbing and turning; a 3+3+2 lilt in dyads;
// soft sixteenths rocking.
const std::vector<int> kClimb = {0, 2, 1, 3, 2, 4, 3, 1};
const std::vector<int> kRock = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 4, 3, 2, 1};

void Lilt(Timeline& t, const Part& p, int low, int high, int base, int fromBar = 0, int toBar = -1) {
  if (toBar < 0) toBar = p.bars;
  static const int hits[] = {0, 6, 12};
  for (int bar = fromBar; bar < toBar; bar++) {
    for (int k = 0; k < 3; k++) {
      int row = bar * kBar + hits[k];
      std::vector<int> tones = score::Spread(t.Clear(p.ChordAt(row), p.start + row, p.start + row + 4, false), low, high);
      if (tones.size() < 3) continue;
      size_t top = tones.size() - 1 - static_cast<size_t>(k % 2);
      t.Play(GcMarimba, p.start + row, tones[top], GiMarimba, p.Vol(base + (k == 0 ? 4 : 0), row, GcMarimba));
      t.Play(GcMarimba2, p.start + row, tones[top - 2], GiMarimba, p.Vol(base - 4, row, GcMarimba2), 1);
      // A light answer between the dyads.
      int answer = row + 4 - (k == 2 ? 2 : 0);
      if (k < 2) t.Play(GcMarimba, p.start + answer, tones[1], GiMarimba, p.Vol(base - 8, answer, GcMarimba));
    }
  }
}

// The kit. `groove`: 0 rim and hat only, 1 the straight groove, 2 half
// time, 3 the full groove with sixteenth hats. Every fourth bar ends in a
// fill; every eighth in a run down the toms.
void GameDrums(Timeline& t, const Part& p, int groove, int fromBar = 0, int toBar = -1) {
  if (toBar < 0) toBar = p.bars;
  for (int bar = fromBar; bar < toBar; bar++) {
    int r = bar * kBar;
    bool fill4 = bar % 4 == 3, fill8 = bar % 8 == 7;
    auto hit = [&](int ch, int ins, int row, int v, int note = 60) {
      t.Play(ch, p.start + r + row, note, ins, p.Vol(v, r + row, ch));
    };
    if (groove == 0) {
      hit(GcRim, GiRim, 4, 24);
      hit(GcRim, GiRim, 12, 24);
      if (bar % 2) hit(GcRim, GiRim, 14, 14);
      for (int k = 0; k < 8; k++) hit(GcHat, GiHat, 2 * k, k % 2 ? 14 : 20);
      continue;
    }
    hit(GcKick, GiKick, 0, 40);
    if (groove == 2) {
      hit(GcSnap, GiSnap, 8, 34);
      hit(GcRim, GiRim, 14, 16);
      if (bar % 2) hit(GcKick, GiKick, 11, 24);
    } else {
      hit(GcKick, GiKick, 6, 26);
      if (bar % 2 || groove == 3) hit(GcKick, GiKick, 10, 30);
      hit(GcSnap, GiSnap, 4, 32);
      if (!fill4) hit(GcSnap, GiSnap, 12, 32);
    }
    // Sixteenths only in the fullest groove: elsewhere eighths, so the
    // pulse never nags.
    int hatStep = groove == 3 ? 1 : 2;
    for (int row = 0; row < kBar; row += hatStep) {
      if (fill8 && row >= 12) break;
      bool open = groove != 2 && row == 14 && (fill4 || groove == 3);
      int v = row % 4 == 0 ? 22 : (row % 2 == 0 ? 17 : 11);
      hit(GcHat, open ? GiOpenHat : GiHat, row, open ? 18 : v);
    }
    if (fill8) {
      // Toms down a minor triad in sixteenths into the next section.
      static const int toms[] = {57, 52, 48, 45};
      for (int k = 0; k < 4; k++) hit(GcTom, GiTom, 12 + k, 28 + 2 * k, toms[k]);
    } else if (fill4) {
      hit(GcSnap, GiSnap, 13, 20);
      hit(GcSnap, GiSnap, 15, 26);
    }
  }
}

it::Module GameSong() {
  Plan plan;
  Part& intro = plan.Add(4, "Am9 | Fmaj7 | Am9 | E7sus4 E7", 0.73, 0.76, 0.79);
  Part& a1 = plan.Add(8, kGameChordsA, 0.8, 0.83, 0.83);
  Part& a2 = plan.Add(8, "Am9 | Fmaj7 | Dm9 | G7 | Cmaj7 | Fmaj7 | Dm7 E7 | Am", 0.84, 0.88, 0.88);
  Part& b = plan.Add(8, "Fmaj7 | G6 | Em7 | Am7 | Dm7 | G7 | Ebmaj7 | E7sus4 E7", 0.86, 0.94, 0.89);
  Part& interlude = plan.Add(4, "Am9 | Am9/G | Fmaj7#11 | E7sus4", 0.76, 0.74, 0.72);
  Part& breakdown = plan.Add(8, "Dm9 | Am9/C | Bbmaj7 | Am7 | Gm7 | Dm7/F | Ebmaj7 | C#m7b5 F#7", 0.7, 0.76, 0.87);
  Part& a3 = plan.Add(8, kGameChordsA, 0.95, 1, 0.97, 2);
  Part& c = plan.Add(8, "Gmaj7 | Fmaj7 | Em7 | Am7 | Dm7 | G7 | Cmaj7 | Bm7b5 E7", 0.92, 0.94, 0.89);
  Part& outro = plan.Add(8, "Am9 | Fmaj7 | Dm9 | E7sus4 | Am9 | Fmaj7 | Dm7 | E7sus4 E7", 0.86, 0.77, 0.7);

  Timeline t(GcCount, plan.rows);
  BassLine bass{28, 47, 45};
  // marimba vibes clarinet kalimba pad bass kick snap rim hat open-hat tom
  t.gain = {0, 1.6, 1.2, 0.66, 1.8, 1.8, 1.0, 0.8, 1.4, 1.6, 3.4, 2.6, 0.9};
  std::vector<int> pad, vibes;

  // Intro: the marimba alone, then the pad and the bass.
  Figure(t, intro, GcMarimba, GiMarimba, 57, 81, 32, kClimb, 2);
  Pad(t, intro, GcPad1, 3, GiPad, 52, 67, 22, pad, 2, 4);
  Bass(t, intro, GcBass, GiBass, BassWhole, bass, 40, 2);
  Run(t, intro, GcKalimba, GiKalimba, 69, 91, 26, 4 * kBar, 6, true);

  // A1: the clarinet's tune over the climbing marimba; rim and hat.
  Melody(t, a1, GcLead, GiClarinet, kGameThemeA, 48, true);
  Figure(t, a1, GcMarimba, GiMarimba, 57, 81, 28, kClimb, 2);
  Pad(t, a1, GcPad1, 3, GiPad, 52, 67, 16, pad);
  Bass(t, a1, GcBass, GiBass, BassHalf, bass, 42);
  GameDrums(t, a1, 0, 0, 4);
  GameDrums(t, a1, 1, 4, 8);

  // A2: the tune's answer; the marimba lilts in dyads, the vibraphone
  // comps, the bass syncopates.
  Melody(t, a2, GcLead, GiClarinet, kGameThemeB, 50, true);
  Lilt(t, a2, 57, 81, 28);
  Comp(t, a2, GcVibes1, 3, GiVibes, 60, 76, 24, {0, 6}, vibes);
  Bass(t, a2, GcBass, GiBass, BassSync, bass, 44);
  GameDrums(t, a2, 1);

  // B: the vibraphone takes a new tune, the kalimba ripples, the kit goes
  // to half time and the bass walks.
  Melody(t, b, GcLead, GiVibes, "C6:6 A5:2 G5:4 E5:4  D5:6 E5:2 G5:8  B5:6 G5:2 E5:4 D5:4  E5:8 C5:8 "
         "F5:6 A5:2 C6:4 A5:4  B5:6 A5:2 G5:4 F5:4  G5:6 Bb5:2 D6:8  A5:8 G#5:4 E5:4", 50, false);
  Melody(t, b, GcDouble, GiClarinet, "r:64 A4:16 B4:16 Bb4:16 B4:8 G#4:8", 30, true);
  Figure(t, b, GcKalimba, GiKalimba, 69, 93, 22, {0, 2, 1, 3}, 1);
  Pad(t, b, GcPad1, 3, GiPad, 52, 69, 20, pad);
  Bass(t, b, GcBass, GiBass, BassWalk, bass, 44);
  GameDrums(t, b, 2);

  // Interlude: a breath. The marimba rocks over a bass falling A-G-F-E.
  Figure(t, interlude, GcMarimba, GiMarimba, 60, 84, 26, kRock, 1);
  Pad(t, interlude, GcPad1, 3, GiPad, 52, 67, 18, pad);
  Bass(t, interlude, GcBass, GiBass, BassWhole, bass, 40);
  Melody(t, interlude, GcKalimba, GiKalimba, "r:8 E6:4 B6:4  r:16  r:8 A6:4 B6:4  r:8 E6:4 B5:4", 22, false);

  // Breakdown: the clarinet low and slow, the vibraphone answers; sparse
  // kalimba, no drums until the hats creep in; it climbs towards B minor.
  Melody(t, breakdown, GcLead, GiClarinet, "A4:8 E5:8  C5:8 B4:8  D5:6 F5:2 A5:8  G5:8 E5:8", 44, true);
  Melody(t, breakdown, GcDouble, GiVibes, "r:64 D5:8 Bb4:4 A4:4  F4:8 A4:4 C5:4  Bb4:6 D5:2 G5:8  E5:8 A#4:4 C#5:4", 46,
         false);
  Figure(t, breakdown, GcKalimba, GiKalimba, 67, 88, 20, {0, 2, 1, 3}, 4);
  Pad(t, breakdown, GcPad1, 3, GiPad, 50, 67, 24, pad);
  Bass(t, breakdown, GcBass, GiBass, BassWhole, bass, 40);
  for (int row = 4 * kBar; row < 8 * kBar; row += 2)
    t.Play(GcHat, breakdown.start + row, 60, GiHat, breakdown.Vol(row % 4 ? 8 : 14, row) + (row - 4 * kBar) / 8);
  for (int k = 0; k < 4; k++) t.Play(GcTom, breakdown.start + 8 * kBar - 4 + k, 45 + 3 * k, GiTom, breakdown.Vol(24 + 3 * k, 124));

  // A3, in B minor: the tune in clarinet and vibraphone together, the
  // climbing marimba back, the full groove.
  Melody(t, a3, GcLead, GiClarinet, kGameThemeA, 52, true, 2);
  Melody(t, a3, GcDouble, GiVibes, kGameThemeA, 30, false, 14);
  Figure(t, a3, GcMarimba, GiMarimba, 59, 83, 26, kClimb, 2);
  Pad(t, a3, GcPad1, 3, GiPad, 54, 71, 18, pad);
  Bass(t, a3, GcBass, GiBass, BassSync, bass, 46);
  GameDrums(t, a3, 3);

  // C: a brighter turn back home to A minor; the lilt and the vibraphone.
  Melody(t, c, GcLead, GiClarinet, "B5:4 D6:4 F#5:8  A5:4 C6:4 E5:8  G5:4 B5:4 D5:4 E5:4  C5:6 E5:2 A5:8 "
         "F5:6 E5:2 D5:4 A5:4  G5:6 F5:2 D5:4 B4:4  E5:4 G5:4 B5:8  A5:8 G#5:8", 50, true);
  Lilt(t, c, 57, 81, 26);
  Comp(t, c, GcVibes1, 3, GiVibes, 60, 77, 22, {0, 10}, vibes);
  Bass(t, c, GcBass, GiBass, BassWalk, bass, 44);
  GameDrums(t, c, 1);

  // Outro: the tune's first words twice, thinning out, home to A minor.
  Melody(t, outro, GcLead, GiClarinet, "E5:6 B5:2 A5:8  C5:6 G5:2 E5:8", 44, true);
  Melody(t, outro, GcDouble, GiVibes, "r:64 E5:6 B5:2 A5:8  C5:6 G5:2 E5:8", 40, false);
  Figure(t, outro, GcMarimba, GiMarimba, 57, 81, 26, kClimb, 2, 0, 6);
  Pad(t, outro, GcPad1, 3, GiPad, 52, 67, 20, pad);
  Bass(t, outro, GcBass, GiBass, BassHalf, bass, 40, 0, 4);
  Bass(t, outro, GcBass, GiBass, BassWhole, bass, 38, 4, 8);
  GameDrums(t, outro, 0, 0, 4);
  Run(t, outro, GcMarimba, GiMarimba, 57, 81, 26, 8 * kBar, 8, true);

  // The game plays this song at an eighth of full volume: as loud as the
  // module can be without clipping at full volume (128 reads as 0 in some
  // players).
  return Song("Vantrel - In Play", 90, 127,
              // lead dbl mar mar2 vib1..3    kal pad1..3    bass kick snap rim hat tom
              {32, 40, 22, 26, 38, 42, 46, 44, 18, 32, 46, 32, 32, 30, 36, 40, 28},
              {Marimba(), Vibraphone(), Clarinet(), Kalimba(), GlassPad(), SynthBass(), TightKick(), FingerSnap(),
               RimClick(), ClosedHat(), OpenHat(), Tom()},
              t, plan);
}

}  // namespace

it::Module MakeMenuSong() { return MenuSong(); }

it::Module MakeGameSong() { return GameSong(); }
