/*
 * Builds GFX and ILBM files in memory, so a test can make both sound and deliberately odd ones.
 * The Put functions append numbers and tags in each format's byte order, the chunk functions wrap
 * data with them, and the file functions join finished chunks behind a file header. The result
 * goes to disk through WriteFileBytes, usually inside a folder from MakeTempFolder.
 */
#include "support/picture_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

void PutLE(Bytes& out, int32_t value) {
  uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
}

void PutTagLE(Bytes& out, const char* tag) {
  // Written last letter first, as a little-endian number would be: "GFX1" is stored as 1, X, F, G.
  for (int i = 3; i >= 0; i--) out.push_back((uint8_t)tag[i]);
}

void PutBE16(Bytes& out, int value) {
  out.push_back((uint8_t)(value >> 8));
  out.push_back((uint8_t)value);
}

void PutBE32(Bytes& out, int32_t value) {
  uint32_t v = (uint32_t)value;
  for (int i = 3; i >= 0; i--) out.push_back((uint8_t)(v >> (8 * i)));
}

void PutTagBE(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; i++) out.push_back((uint8_t)tag[i]);
}

void GfxChunk(Bytes& out, const char* tag, const Bytes& data, int32_t size) {
  PutTagLE(out, tag);
  // A size of zero or more is written as given even if it differs from the data, which lets a test
  // declare a chunk longer or shorter than it is.
  PutLE(out, size < 0 ? (int32_t)data.size() : size);
  out.insert(out.end(), data.begin(), data.end());
}

Bytes GfxInfo(int width, int height, int depth, int32_t key) {
  Bytes info;
  PutLE(info, width);
  PutLE(info, height);
  PutLE(info, depth);
  PutLE(info, key);
  // Four zero values fill the block up to 32 bytes.
  for (int i = 0; i < 4; i++) PutLE(info, 0);
  return info;
}

Bytes GfxFile(const std::vector<Bytes>& chunks, bool endf) {
  Bytes out;
  PutTagLE(out, "GFX1");
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  if (endf) GfxChunk(out, "ENDF", {});
  return out;
}

void IlbmChunk(Bytes& out, const char* tag, const Bytes& data) {
  PutTagBE(out, tag);
  PutBE32(out, (int32_t)data.size());
  out.insert(out.end(), data.begin(), data.end());
  // The pad byte isn't counted in the size field: three bytes of data declare size 3 and take 12
  // bytes with tag, size and pad.
  if (data.size() & 1) out.push_back(0);
}

// Always 20 bytes. Masking comes before compression in the file, the reverse of the parameter
// order.
Bytes IlbmHeader(int width, int height, int planes, int compression, int masking) {
  Bytes h;
  PutBE16(h, width);
  PutBE16(h, height);
  PutBE32(h, 0);
  h.push_back((uint8_t)planes);
  h.push_back((uint8_t)masking);
  h.push_back((uint8_t)compression);
  h.push_back(0);
  PutBE16(h, 0);
  h.push_back(1);
  h.push_back(1);
  PutBE16(h, width);
  PutBE16(h, height);
  return h;
}

Bytes IlbmFile(const Bytes& chunks, const char* type) {
  Bytes out;
  PutTagBE(out, "FORM");
  // The size covers the type tag as well as the chunks, but not "FORM" or itself.
  PutBE32(out, (int32_t)chunks.size() + 4);
  PutTagBE(out, type);
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives no bytes, the same as an empty one.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string MakeTempFolder(const char* tag) {
  namespace fs = std::filesystem;
  // The process id keeps programs running at once apart, and the serial separates calls within one
  // program. A leftover folder under a reused id is emptied before use.
  static int serial = 0;
  fs::path dir = fs::temp_directory_path() /
                 (std::string("vantrel_") + tag + "_" + std::to_string(getpid()) + "_" +
                  std::to_string(serial++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void RemoveFolder(const std::string& path) { std::filesystem::remove_all(path); }
