/*
 * Turns chord symbols and melody text into notes, and gathers notes on a grid of rows and channels
 * that is finally cut into patterns for an it::Module. The parsers give chords and notes with row
 * positions; Spread and Lead turn a chord into actual pitches. Sing records the melody row by row,
 * and Clear reads that record to thin chords that would clash with it, so Sing has to come first.
 * Play, Off and Volume write cells, and Store copies them out, so it comes last.
 */
#include "score.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace score {

namespace {

// Pitch class of a note letter A..G.
int LetterClass(char c) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};
  return base[c - 'A'];
}

// Reads a letter with an optional sharp or flat from text[*i].
int ReadPitchClass(const std::string& text, size_t* i) {
  // Leaves *i just past the letter and accidental, because callers read the chord suffix or the
  // octave digit from there.
  int pc = LetterClass(text[*i]);
  (*i)++;
  if (*i < text.size() && text[*i] == 'b') {
    // A flat adds 11 rather than subtracting 1, which keeps the sum from going negative: Bb is 11
    // + 11 = 22, and 22 % 12 = 10.
    pc += 11;
    (*i)++;
  } else if (*i < text.size() && text[*i] == '#') {
    pc += 1;
    (*i)++;
  }
  return pc % 12;
}

// Intervals are semitones above the root. Ninths and elevenths stay above 12 here and are folded
// to pitch classes where they are used.
struct Quality {
  const char* suffix;
  std::vector<int> intervals;
};

// Longest suffixes first, so "m7b5" is not read as "m7".
const Quality kQualities[] = {
    {"maj7#11", {0, 4, 7, 11, 18}},
    {"7sus4", {0, 5, 7, 10}},
    {"m7b5", {0, 3, 6, 10}},
    {"madd9", {0, 3, 7, 14}},
    {"maj9", {0, 4, 7, 11, 14}},
    {"maj7", {0, 4, 7, 11}},
    {"dim7", {0, 3, 6, 9}},
    {"add9", {0, 4, 7, 14}},
    {"sus4", {0, 5, 7}},
    {"sus2", {0, 2, 7}},
    {"7b9", {0, 4, 7, 10, 13}},
    {"m9", {0, 3, 7, 10, 14}},
    {"m7", {0, 3, 7, 10}},
    {"m6", {0, 3, 7, 9}},
    {"6", {0, 4, 7, 9}},
    {"9", {0, 4, 7, 10, 14}},
    {"7", {0, 4, 7, 10}},
    {"m", {0, 3, 7}},
    {"", {0, 4, 7}},
};

// How much a chord tone says about the chord: the third and seventh most,
// then extensions, then the fifth and the root.
int Importance(int interval) {
  switch (interval % 12) {
    case 3: case 4: return 0;   // third
    case 10: case 11: return 1; // seventh
    case 5: return 1;           // the suspended fourth stands for the third
    case 9: return 2;           // sixth
    case 2: case 1: case 6: return 2;  // ninth, flat ninth, sharp eleventh / flat fifth
    case 7: return 3;           // fifth
    default: return 4;          // root
  }
}

}  // namespace

Chord ParseChord(const std::string& symbol) {
  Chord c;
  size_t i = 0;
  c.root = ReadPitchClass(symbol, &i);
  c.bass = c.root;
  std::string rest = symbol.substr(i);
  size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    // After a slash comes the bass note, which may lie outside the chord: "C/D" has root 0 and
    // bass 2. It is cut off before the suffix is looked up.
    size_t j = 0;
    std::string bass = rest.substr(slash + 1);
    c.bass = ReadPitchClass(bass, &j);
    rest = rest.substr(0, slash);
  }
  for (const Quality& q : kQualities) {
    // The whole remaining text has to equal a suffix. The empty suffix is the plain major triad,
    // which an unknown suffix also gets below.
    if (rest == q.suffix) {
      c.intervals = q.intervals;
      return c;
    }
  }
  c.intervals = {0, 4, 7};
  return c;
}

// The second + 12 and % 12 are needed because % can be negative in C++: for pc 0 and low 50, -50 %
// 12 is -2, which becomes 10 and gives note 60.
int NoteAtOrAbove(int pc, int low) { return low + (((pc - low) % 12) + 12) % 12; }

std::vector<int> Spread(const Chord& c, int low, int high) {
  std::vector<int> out;
  for (int note = low; note <= high; note++) {
    int pc = note % 12;
    // The bass counts as a chord tone even when no interval covers it, so slash chords keep their
    // bass note.
    bool tone = pc == c.bass;
    for (int iv : c.intervals)
      if ((c.root + iv) % 12 == pc) tone = true;
    if (tone) out.push_back(note);
  }
  return out;
}

std::vector<int> Lead(const Chord& c, const std::vector<int>& previous, int count, int low, int high) {
  // The pitch classes to use, most telling first.
  std::vector<int> order = c.intervals;
  // With three voices, a seventh chord {0, 4, 7, 10} sorts to 4, 10, 7, 0 and loses its root,
  // keeping the third and seventh.
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return Importance(a) < Importance(b); });
  std::vector<int> classes;
  for (int iv : order) {
    int pc = (c.root + iv) % 12;
    if (std::find(classes.begin(), classes.end(), pc) == classes.end()) classes.push_back(pc);
  }
  while (static_cast<int>(classes.size()) > count) classes.pop_back();
  // Fewer tones than voices: double from the most telling.
  for (size_t k = 0; static_cast<int>(classes.size()) < count; k++) classes.push_back(classes[k % classes.size()]);

  // Every placement of each class inside the range; keep the one that moves
  // least from the previous chord, with no two voices on one note and no
  // seconds below middle C (they turn to mud).
  std::vector<std::vector<int>> options;
  for (int pc : classes) {
    std::vector<int> o;
    for (int n = NoteAtOrAbove(pc, low); n <= high; n += 12) o.push_back(n);
    // A range narrower than an octave may hold no such note; the nearest one above low is used
    // even if it passes high, so that every voice has an option.
    if (o.empty()) o.push_back(NoteAtOrAbove(pc, low));
    options.push_back(o);
  }
  std::vector<int> centre(static_cast<size_t>(count));
  // Without a previous chord of the same size, voices aim at evenly spaced targets: 48 to 72 with
  // three voices gives 52, 60 and 68.
  for (int k = 0; k < count; k++) centre[static_cast<size_t>(k)] = low + (high - low) * (2 * k + 1) / (2 * count);
  const std::vector<int>& from = previous.size() == static_cast<size_t>(count) ? previous : centre;

  std::vector<int> best;
  long bestCost = LONG_MAX;
  std::vector<size_t> pick(options.size(), 0);
  for (;;) {
    std::vector<int> notes;
    for (size_t k = 0; k < options.size(); k++) notes.push_back(options[k][pick[k]]);
    std::sort(notes.begin(), notes.end());
    long cost = 0;
    // Voices are compared lowest to lowest, so previous should be in ascending order, as this
    // function returns it. Each semitone moved costs 10.
    for (size_t k = 0; k < notes.size(); k++) cost += std::abs(notes[k] - from[k]) * 10;
    for (size_t k = 1; k < notes.size(); k++) {
      int gap = notes[k] - notes[k - 1];
      // A shared note costs as much as 100 semitones of movement, a low second as much as 6. These
      // are penalties, not bans, so some voicing is still chosen when none avoids them.
      if (gap == 0) cost += 1000;
      else if (gap <= 2 && notes[k - 1] < 60) cost += 60;
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = notes;
    }
    // Counts through all combinations like an odometer: a wheel that runs out returns to 0 and
    // carries to the next, and the search ends when the last one wraps.
    size_t k = 0;
    while (k < pick.size() && ++pick[k] == options[k].size()) pick[k++] = 0;
    if (k == pick.size()) break;
  }
  return best;
}

std::vector<ChordSpan> ParseChords(const std::string& text) {
  std::vector<ChordSpan> spans;
  std::istringstream bars(text);
  std::string bar;
  int row = 0;
  while (std::getline(bars, bar, '|')) {
    std::istringstream in(bar);
    std::vector<std::string> names;
    std::string name;
    while (in >> name) names.push_back(name);
    // An empty bar takes up no rows, so a leading or trailing '|' does not shift the chords.
    if (names.empty()) continue;
    int length = kBar / static_cast<int>(names.size());
    for (size_t k = 0; k < names.size(); k++) spans.push_back({row + static_cast<int>(k) * length, length, ParseChord(names[k])});
    // Advances by the full bar, not by the sum of the lengths, so bars stay aligned even when the
    // division leaves a remainder.
    row += kBar;
  }
  return spans;
}

std::vector<Note> ParseLine(const std::string& text) {
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string token;
  int row = 0;
  while (in >> token) {
    size_t colon = token.find(':');
    int length = std::atoi(token.c_str() + colon + 1);
    int note = -1;
    if (token[0] != 'r') {
      size_t i = 0;
      int pc = ReadPitchClass(token, &i);
      // The octave is one digit, and C4 is note 60: (4 + 1) * 12 + 0. Rests keep -1 but still take
      // up their length.
      note = (token[i] - '0' + 1) * 12 + pc;
    }
    notes.push_back({row, note, length});
    row += length;
  }
  return notes;
}

Timeline::Timeline(int channelCount, int rowCount)
    : channels(channelCount),
      rows(static_cast<size_t>(rowCount), std::vector<it::Cell>(static_cast<size_t>(channelCount))),
      lastInstrument(static_cast<size_t>(channelCount), 0),
      tune(static_cast<size_t>(rowCount), -1) {}

// Rows outside the song are skipped, and a later call overwrites an earlier one. Rows never sung
// stay at -1, which Clear ignores.
void Timeline::Sing(int row, int length, int note) {
  for (int r = std::max(0, row); r < row + length && r < Rows(); r++) tune[static_cast<size_t>(r)] = note;
}

Chord Timeline::Clear(const Chord& c, int from, int to, bool beatsOnly) const {
  Chord out = c;
  out.intervals.clear();
  std::vector<int> dropped;
  for (int iv : c.intervals) {
    int pc = (c.root + iv) % 12;
    bool grates = false;
    for (int r = std::max(0, from); r < to && r < Rows() && !grates; r++) {
      int n = tune[static_cast<size_t>(r)];
      if (n < 0 || (beatsOnly && r % 4 != 0)) continue;
      // Only a melody note one semitone above a chord tone, in any octave, counts as a clash: F
      // over the E of a C chord gives 5 - 4 = 1.
      grates = ((n - pc) % 12 + 12) % 12 == 1;
    }
    if (grates && iv != 0) dropped.push_back(iv);
    else out.intervals.push_back(iv);
  }
  // The root is never dropped, and dropped tones return, lowest listed first, until two remain, so
  // the chord does not shrink to a single note.
  for (size_t k = 0; out.intervals.size() < 2 && k < dropped.size(); k++) out.intervals.push_back(dropped[k]);
  std::sort(out.intervals.begin(), out.intervals.end());
  return out;
}

namespace {
// An instrument without an entry in the gain table plays at its given volume.
int Scaled(const Timeline& t, int instrument, int volume) {
  double g = instrument > 0 && static_cast<size_t>(instrument) < t.gain.size() ? t.gain[static_cast<size_t>(instrument)] : 1.0;
  return static_cast<int>(std::lround(volume * g));
}
}  // namespace

void Timeline::Play(int channel, int row, int note, int instrument, int volume, int delay) {
  if (row < 0 || row >= Rows() || channel < 0 || channel >= channels) return;
  it::Cell& c = rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
  c.note = note;
  c.instrument = instrument;
  c.volume = std::clamp(Scaled(*this, instrument, volume), 1, 64);
  // Volume scales by this instrument's gain. It follows the order of calls, not of rows, so volume
  // changes belong after the Play they apply to.
  lastInstrument[static_cast<size_t>(channel)] = instrument;
  c.command = 0;
  c.param = 0;
  if (delay > 0) {
    c.command = 19;  // S: SDx holds the note back x ticks
    // The delay is capped at 5 ticks; a delay of 3 gives 0xD3.
    c.param = 0xD0 | std::min(delay, 5);
  }
}

void Timeline::Off(int channel, int row) {
  // A release at the very end goes on the last row, so nothing hangs over
  // into the song's start when it repeats.
  if (row == Rows()) row = Rows() - 1;
  if (row < 0 || row >= Rows() || channel < 0 || channel >= channels) return;
  it::Cell& c = rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
  // A note already starting on this row wins over the release.
  if (c.note < 0) c.note = it::kNoteOff;
}

void Timeline::Volume(int channel, int row, int volume) {
  if (row < 0 || row >= Rows() || channel < 0 || channel >= channels) return;
  it::Cell& c = rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
  // A row where a note starts keeps the volume Play gave it. Unlike Play, this may go down to 0.
  if (c.note < 0) c.volume = std::clamp(Scaled(*this, lastInstrument[static_cast<size_t>(channel)], volume), 0, 64);
}

// Each entry in ends is the row just past a pattern, in ascending order and no higher than Rows():
// {64, 128} gives rows 0 to 63 and 64 to 127.
void Timeline::Store(it::Module& m, const std::vector<int>& ends) const {
  int start = 0;
  for (int end : ends) {
    it::Pattern p = it::NewPattern(end - start, channels);
    for (int r = start; r < end; r++) p.cells[static_cast<size_t>(r - start)] = rows[static_cast<size_t>(r)];
    // Taken before the pattern is added, the size is the new pattern's own index, which also holds
    // when the module already has patterns.
    m.orders.push_back(static_cast<int>(m.patterns.size()));
    m.patterns.push_back(p);
    start = end;
  }
}

}  // namespace score
