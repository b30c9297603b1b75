// Writing music into a module: chord symbols and voice leading, melody
// lines in note names, and one long timeline of rows per song that is cut
// into patterns at the end.
#pragma once

#include <string>
#include <vector>

#include "itwriter.h"

namespace score {

// Sixteenth notes per bar (4/4).
constexpr int kBar = 16;

struct Chord {
  int root;  // pitch class, C = 0
  int bass;  // pitch class of the lowest note (the root unless "/X")
  // Above the root, ascending; 14 is a ninth, 18 a sharp eleventh.
  std::vector<int> intervals;
};

// "F", "Am", "C7", "Fmaj7", "Am7", "Bm7b5", "Bbm6", "G6", "C7sus4", "Am9",
// "Dm9", "Fmaj9", "Fmaj7#11", "Cadd9", "E7b9", "Gdim7", with "/A" for a
// bass note other than the root.
Chord ParseChord(const std::string& symbol);

// The lowest note of pitch class `pc` at or above `low`.
int NoteAtOrAbove(int pc, int low);

// `count` notes of the chord between `low` and `high` that move as little
// as possible from `previous` (empty: the most central choice). The colour
// tones (third, seventh, extensions) come first; the root and the fifth
// fill in when more notes are asked for. Inversions come out of the
// voice leading.
std::vector<int> Lead(const Chord& c, const std::vector<int>& previous, int count, int low, int high);

// Every chord tone (and the bass) between `low` and `high`, ascending.
std::vector<int> Spread(const Chord& c, int low, int high);

// A chord and the rows it lasts.
struct ChordSpan {
  int row;  // from the start of its section
  int length;
  Chord chord;
};
// "Fmaj7 | Am7 D7 | Gm7" : bars separated by "|", each holding one chord
// or two (half a bar each) or four (a beat each).
std::vector<ChordSpan> ParseChords(const std::string& text);

// One note of a line.
struct Note {
  int row;     // from the start of the line
  int note;    // MIDI number (60 = middle C), -1 for a rest
  int length;  // rows
};
// "C5:4 A5:6 r:2 Bb4:2": name, sharp or flat, octave (C4 is middle C) and
// length in rows; "r" is a rest.
std::vector<Note> ParseLine(const std::string& text);

// A song's rows, all channels, before they are cut into patterns.
struct Timeline {
  int channels;
  std::vector<std::vector<it::Cell>> rows;
  // The mixing desk: every volume written for instrument n is multiplied
  // by gain[n] (1 when missing), so the parts keep their own dynamics and
  // the balance lives in one table.
  std::vector<double> gain;
  // The instrument last played on each channel (volume changes use its gain).
  std::vector<int> lastInstrument;
  // The tune's note at each row (-1 where it rests), so that the
  // accompaniment can keep out of its way.
  std::vector<int> tune;

  Timeline(int channelCount, int rowCount);
  int Rows() const { return static_cast<int>(rows.size()); }
  // A note; `delay` holds it back by that many ticks within its row.
  void Play(int channel, int row, int note, int instrument, int volume, int delay = 0);
  // Key-off (the note's release), unless something else is there; a
  // key-off at the end of the song goes on its last row.
  void Off(int channel, int row);
  // A new volume for the note already sounding.
  void Volume(int channel, int row, int volume);
  // Records the tune's note over rows [row, row + length).
  void Sing(int row, int length, int note);
  // The chord without the tones that would sound a semitone under the tune
  // anywhere in rows [from, to) (only on beats when `beatsOnly`): a minor
  // second or ninth below the melody grates. The root always stays, and at
  // least two tones.
  Chord Clear(const Chord& c, int from, int to, bool beatsOnly) const;
  // Cuts the timeline into patterns ending at each of `ends` (rows,
  // ascending; the last is the end of the song) and lists them in order.
  void Store(it::Module& m, const std::vector<int>& ends) const;
};

}  // namespace score
