#include "itwriter.h"

#include <algorithm>
#include <cstdio>

namespace it {

namespace {

// Little-endian byte output with back-patching of offsets.
struct Out {
  std::vector<uint8_t> bytes;
  void U8(int v) { bytes.push_back(static_cast<uint8_t>(v & 0xFF)); }
  void U16(uint32_t v) {
    U8(static_cast<int>(v & 0xFF));
    U8(static_cast<int>((v >> 8) & 0xFF));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A fixed-size text field, zero-padded (the last byte stays zero when
  // `terminated`).
  void Text(const std::string& s, size_t size, bool terminated) {
    size_t n = std::min(s.size(), terminated ? size - 1 : size);
    for (size_t i = 0; i < size; i++) U8(i < n ? static_cast<uint8_t>(s[i]) : 0);
  }
  size_t Here() const { return bytes.size(); }
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  }
  void Patch16(size_t at, uint32_t v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
};

void WriteEnvelope(Out& o, const Envelope& e) {
  int n = std::min<int>(25, static_cast<int>(e.nodes.size()));
  int flags = 0;
  if (e.on && n >= 2) flags |= 1;
  if (e.on && e.sustain >= 0 && e.sustain < n) flags |= 4;
  o.U8(flags);
  o.U8(n);
  o.U8(0);  // loop begin
  o.U8(0);  // loop end
  o.U8(e.sustain >= 0 ? e.sustain : 0);
  o.U8(e.sustain >= 0 ? e.sustain : 0);
  for (int i = 0; i < 25; i++) {
    if (i < n) {
      o.U8(std::clamp(e.nodes[static_cast<size_t>(i)].value, 0, 64));
      o.U16(static_cast<uint32_t>(e.nodes[static_cast<size_t>(i)].tick));
    } else {
      o.U8(0);
      o.U16(0);
    }
  }
  o.U8(0);
}

void WriteInstrument(Out& o, const Instrument& ins) {
  o.U32(0x49504D49);  // "IMPI"
  o.Text("", 12, false);
  o.U8(0);
  o.U8(ins.nna);
  o.U8(0);  // duplicate check type: off
  o.U8(0);  // duplicate check action
  o.U16(static_cast<uint32_t>(std::clamp(ins.fadeout, 0, 256)));
  o.U8(0);    // pitch-pan separation
  o.U8(60);   // pitch-pan centre: C-5
  o.U8(std::clamp(ins.globalVolume, 0, 128));
  o.U8(32 | 128);  // default pan, not used
  o.U8(0);    // random volume variation
  o.U8(0);    // random pan variation
  o.U16(0x0214);
  o.U8(1);    // number of samples
  o.U8(0);
  o.Text(ins.name, 26, true);
  o.U8(0);    // filter cutoff: off
  o.U8(0);    // filter resonance: off
  o.U8(0);    // MIDI channel: none
  o.U8(0xFF); // MIDI program: none
  o.U16(0xFFFF);  // MIDI bank: none
  // Every note plays itself, on the sample of its zone (the first zone
  // also takes the notes below it).
  for (int note = 0; note < 120; note++) {
    int sample = ins.sample;
    for (const KeyZone& z : ins.zones)
      if (&z == &ins.zones.front() || note >= z.lowest) sample = z.sample;
    o.U8(note);
    o.U8(sample);
  }
  WriteEnvelope(o, ins.volumeEnvelope);
  WriteEnvelope(o, Envelope{});  // panning
  WriteEnvelope(o, Envelope{});  // pitch
  o.U32(0);  // pads the record to 554 bytes
}

void WritePattern(Out& o, const Pattern& p) {
  size_t start = o.Here();
  o.U16(0);  // packed length, patched below
  o.U16(static_cast<uint32_t>(p.rows));
  o.U32(0);
  size_t dataStart = o.Here();
  for (int r = 0; r < p.rows; r++) {
    const std::vector<Cell>& row = p.cells[static_cast<size_t>(r)];
    for (size_t c = 0; c < row.size() && c < 64; c++) {
      const Cell& cell = row[c];
      int mask = 0;
      if (cell.note >= 0) mask |= 1;
      if (cell.instrument > 0) mask |= 2;
      if (cell.volume >= 0) mask |= 4;
      if (cell.command > 0) mask |= 8;
      if (!mask) continue;
      o.U8(static_cast<int>(c + 1) | 128);
      o.U8(mask);
      if (mask & 1) o.U8(cell.note);
      if (mask & 2) o.U8(cell.instrument);
      if (mask & 4) o.U8(std::clamp(cell.volume, 0, 64));
      if (mask & 8) {
        o.U8(cell.command);
        o.U8(cell.param);
      }
    }
    o.U8(0);
  }
  o.Patch16(start, static_cast<uint32_t>(o.Here() - dataStart));
}

}  // namespace

Pattern NewPattern(int rows, int channels) {
  Pattern p;
  p.rows = rows;
  p.cells.assign(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(channels)));
  return p;
}

std::vector<uint8_t> Encode(const Module& m) {
  Out o;
  const uint32_t ordNum = static_cast<uint32_t>(m.orders.size() + 1);
  const uint32_t insNum = static_cast<uint32_t>(m.instruments.size());
  const uint32_t smpNum = static_cast<uint32_t>(m.samples.size());
  const uint32_t patNum = static_cast<uint32_t>(m.patterns.size());

  o.U32(0x4D504D49);  // "IMPM"
  o.Text(m.name, 26, true);
  o.U8(4);   // row highlight: beat
  o.U8(16);  // row highlight: bar
  o.U16(ordNum);
  o.U16(insNum);
  o.U16(smpNum);
  o.U16(patNum);
  o.U16(0x0214);  // written as version 2.14
  o.U16(0x0214);  // readable by 2.14
  o.U16(1 | 4 | 8);  // stereo, instruments, linear slides
  o.U16(0);          // no message
  o.U8(std::clamp(m.globalVolume, 0, 128));
  o.U8(std::clamp(m.mixVolume, 0, 128));
  o.U8(m.speed);
  o.U8(m.tempo);
  o.U8(128);  // stereo separation
  o.U8(0);    // pitch wheel depth
  o.U16(0);   // message length
  o.U32(0);   // message offset
  o.U32(0);   // reserved
  for (size_t c = 0; c < 64; c++)
    o.U8(c < m.channelPan.size() ? std::clamp(m.channelPan[c], 0, 64) : 32 | 128);
  for (size_t c = 0; c < 64; c++) o.U8(64);
  for (int order : m.orders) o.U8(order);
  o.U8(255);  // end of song

  size_t insTable = o.Here();
  for (uint32_t i = 0; i < insNum; i++) o.U32(0);
  size_t smpTable = o.Here();
  for (uint32_t i = 0; i < smpNum; i++) o.U32(0);
  size_t patTable = o.Here();
  for (uint32_t i = 0; i < patNum; i++) o.U32(0);

  for (uint32_t i = 0; i < insNum; i++) {
    o.Patch32(insTable + 4 * i, static_cast<uint32_t>(o.Here()));
    WriteInstrument(o, m.instruments[i]);
  }
  std::vector<size_t> pointerAt(smpNum);
  for (uint32_t i = 0; i < smpNum; i++) {
    const Sample& s = m.samples[i];
    o.Patch32(smpTable + 4 * i, static_cast<uint32_t>(o.Here()));
    o.U32(0x53504D49);  // "IMPS"
    o.Text("", 12, false);
    o.U8(0);
    o.U8(64);  // global volume
    o.U8(1 | 2 | (s.loop ? 16 : 0));  // present, 16-bit, loop
    o.U8(std::clamp(s.volume, 0, 64));
    o.Text(s.name, 26, true);
    o.U8(1);  // signed samples
    o.U8(32);  // default pan, not used
    o.U32(static_cast<uint32_t>(s.data.size()));
    o.U32(s.loop ? s.loopStart : 0);
    o.U32(s.loop ? s.loopEnd : 0);
    o.U32(static_cast<uint32_t>(s.c5Speed));
    o.U32(0);
    o.U32(0);
    pointerAt[i] = o.Here();
    o.U32(0);  // sample data offset, patched below
    o.U8(s.vibratoSpeed);
    o.U8(s.vibratoDepth);
    o.U8(s.vibratoRate);
    o.U8(0);  // sine
  }
  for (uint32_t i = 0; i < patNum; i++) {
    o.Patch32(patTable + 4 * i, static_cast<uint32_t>(o.Here()));
    WritePattern(o, m.patterns[i]);
  }
  for (uint32_t i = 0; i < smpNum; i++) {
    o.Patch32(pointerAt[i], static_cast<uint32_t>(o.Here()));
    for (int16_t v : m.samples[i].data) o.U16(static_cast<uint16_t>(v));
  }
  return o.bytes;
}

bool Write(const std::string& path, const Module& module) {
  std::vector<uint8_t> bytes = Encode(module);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace it
