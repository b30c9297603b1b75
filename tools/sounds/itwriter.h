// A writer for Impulse Tracker modules (".IT", format version 2.14):
// instruments mapped onto 16-bit samples, packed patterns and an order list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace it {

constexpr int kNoteOff = 255;
constexpr int kNoteCut = 254;

struct Sample {
  std::string name;
  std::vector<int16_t> data;
  // Playback rate that sounds the note C-5 (note 60).
  int c5Speed = 44100;
  bool loop = false;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  // Default volume 0..64.
  int volume = 64;
  // Auto-vibrato: speed, depth, rate (0 = none).
  int vibratoSpeed = 0;
  int vibratoDepth = 0;
  int vibratoRate = 0;
};

struct EnvelopeNode {
  int tick;
  int value;  // 0..64
};

struct Envelope {
  bool on = false;
  std::vector<EnvelopeNode> nodes;
  // Node index held while the note is on, or -1.
  int sustain = -1;
};

// New note actions: what happens to a note when the next one starts.
enum NewNoteAction { NnaCut = 0, NnaContinue = 1, NnaNoteOff = 2, NnaFade = 3 };

// Notes from `lowest` up (to the next zone) play `sample` (1-based).
struct KeyZone {
  int lowest;
  int sample;
};

struct Instrument {
  std::string name;
  int sample = 1;  // 1-based, for every note when `zones` is empty
  std::vector<KeyZone> zones;  // ascending by `lowest`
  int nna = NnaCut;
  int fadeout = 0;  // 0..256 per tick
  int globalVolume = 128;  // 0..128
  Envelope volumeEnvelope;
};

struct Cell {
  int note = -1;        // -1 none, 0..119, kNoteCut, kNoteOff
  int instrument = 0;   // 0 none, else 1-based
  int volume = -1;      // -1 none, else 0..64
  int command = 0;      // 0 none, 1 = A ... 26 = Z
  int param = 0;
};

struct Pattern {
  int rows = 64;
  // cells[row][channel]
  std::vector<std::vector<Cell>> cells;
};

struct Module {
  std::string name;
  int speed = 6;
  int tempo = 125;
  int globalVolume = 128;  // 0..128
  int mixVolume = 48;      // 0..128
  // One entry per channel used: pan 0..64 (32 is the centre).
  std::vector<int> channelPan;
  std::vector<int> orders;
  std::vector<Instrument> instruments;
  std::vector<Sample> samples;
  std::vector<Pattern> patterns;
};

// An empty pattern of `rows` rows for `channels` channels.
Pattern NewPattern(int rows, int channels);

// The file's bytes.
std::vector<uint8_t> Encode(const Module& module);
bool Write(const std::string& path, const Module& module);

}  // namespace it
