// IFF ILBM pictures: the bitmap header, the colour map and the body of
// interleaved bit planes, optionally packed with ByteRun1. Other chunks are
// skipped. The result is a chunky picture: one palette index per pixel for
// up to 8 planes, three bytes (red, green, blue) for 24 planes.
#include "data/ilbm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/files.h"
#include "data/image.h"
#include "shell/shell.h"

static constexpr int32_t TagFORM = MakeTag("FORM");
static constexpr int32_t TagILBM = MakeTag("ILBM");
static constexpr int32_t TagBMHD = MakeTag("BMHD");
static constexpr int32_t TagCMAP = MakeTag("CMAP");
static constexpr int32_t TagBODY = MakeTag("BODY");

// The largest body read: a packed body can be a little larger than the
// planes it holds.
static constexpr long MaxBodyBytes = 2 * MaxImageBytes + 65536;

static void Fail(const char* format, const char* path) {
  std::snprintf(errorText, sizeof errorText, format, path ? path : "");
  FatalError();
}

int TestILBM(const char* path) {
  FileHandle file = OpenFile(path, "rb", BigEndian);
  if (!file) {
    Fail("TestILBM() - Couldn't open file '%s'", path);
    return 0;
  }
  int32_t form = ReadLong(file);
  Skip4(file);
  int32_t type = ReadLong(file);
  int ended = FileEnded(file);
  CloseFile(file);
  return (!ended && form == TagFORM && type == TagILBM) ? -1 : 0;
}

int UnpackByteRun1(uint8_t* destination, const uint8_t* source, int length, int sourceLength) {
  if (!destination || length <= 0) return 0;
  if (!source || sourceLength < 0) sourceLength = 0;
  int in = 0, out = 0;
  while (out < length && in < sourceLength) {
    int n = source[in++];
    if (n < 128) {
      // n + 1 bytes as they stand (those past the output's end are read
      // and dropped).
      int count = n + 1;
      if (count > sourceLength - in) count = sourceLength - in;
      int kept = count < length - out ? count : length - out;
      std::memcpy(destination + out, source + in, (size_t)kept);
      out += kept;
      in += count;
    } else if (n > 128) {
      // One byte 257 - n times.
      if (in >= sourceLength) break;
      uint8_t b = source[in++];
      int count = 257 - n < length - out ? 257 - n : length - out;
      std::memset(destination + out, b, (size_t)count);
      out += count;
    }
    // n = 128: no operation.
  }
  // A stream that ends early leaves the rest of the output black.
  if (out < length) std::memset(destination + out, 0, (size_t)(length - out));
  return in;
}

// Transposes an 8 x 8 matrix of bits held in a 64-bit value, byte r being
// row r and bit c column c: afterwards byte r bit c is what byte c bit r was.
static inline uint64_t TransposeBits(uint64_t x) {
  uint64_t t;
  t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x = x ^ t ^ (t << 28);
  return x;
}

uint8_t* PlanarToChunky(const uint8_t* data, int rowPixels, int planes, int interleaved, int width,
                        int height) {
  if (!data || planes < 1 || planes > 32 || width < 0 || height < 0 || rowPixels < width ||
      rowPixels % 8 != 0)
    return nullptr;
  const int bytesPerPixel = (planes + 7) / 8;
  const size_t rowBytes = (size_t)rowPixels / 8;
  uint8_t* pixels = (uint8_t*)std::calloc(((size_t)width * height + 16) * bytesPerPixel, 1);
  if (!pixels) return nullptr;
  // Eight pixels of eight planes at a time: the eight plane bytes of a
  // column of pixels, transposed, are the pixels' bytes of those planes.
  // Planes past the count read as 0.
  for (int y = 0; y < height; y++) {
    uint8_t* out = pixels + (size_t)y * width * bytesPerPixel;
    for (int k = 0; k < bytesPerPixel; k++) {
      const uint8_t* rows[8];
      for (int i = 0; i < 8; i++) {
        int p = 8 * k + i;
        rows[i] = p >= planes ? nullptr
                  : interleaved ? data + ((size_t)y * planes + p) * rowBytes
                                : data + ((size_t)p * height + y) * rowBytes;
      }
      for (int x0 = 0; x0 < width; x0 += 8) {
        const size_t column = (size_t)x0 / 8;
        uint64_t bits = 0;
        for (int i = 0; i < 8; i++)
          if (rows[i]) bits |= (uint64_t)rows[i][column] << (8 * i);
        if (!bits) continue;
        bits = TransposeBits(bits);
        // The byte's top bit is the leftmost pixel: pixel x0 + j is
        // transposed byte 7 - j.
        int count = width - x0 < 8 ? width - x0 : 8;
        for (int j = 0; j < count; j++)
          out[(size_t)(x0 + j) * bytesPerPixel + k] = (uint8_t)(bits >> (8 * (7 - j)));
      }
    }
  }
  return pixels;
}

// Reads up to count bytes, stopping at the end of the file.
static void ReadUpTo(FileHandle file, std::vector<uint8_t>& out, long count) {
  out.clear();
  while (count > 0 && !FileEnded(file)) {
    size_t chunk = count < 65536 ? (size_t)count : 65536;
    size_t start = out.size();
    out.resize(start + chunk);
    size_t got = std::fread(out.data() + start, 1, chunk, file);
    out.resize(start + got);
    if (got < chunk) break;
    count -= (long)got;
  }
}

int LoadILBM(const char* path, Image* image) {
  FileHandle file = OpenFile(path, "rb", BigEndian);
  if (!file) {
    Fail("LoadILBM() - Couldn't open file '%s'", path);
    return 0;
  }
  Skip4(file);
  long remaining = (long)ReadLong(file) - 4;
  Skip4(file);

  int width = 0, height = 0, planes = 0, masking = 0, compression = 0;
  bool haveBody = false, havePalette = false;
  uint8_t palette[768];
  std::vector<uint8_t> body;

  while (remaining >= 8 && !FileEnded(file)) {
    int32_t id = ReadLong(file);
    int32_t size = ReadLong(file);
    if (FileEnded(file) || size < 0) break;
    if (id == TagBMHD) {
      width = (int16_t)ReadWord(file);
      height = (int16_t)ReadWord(file);
      Skip4(file);
      planes = ReadByte(file);
      masking = ReadByte(file);
      compression = ReadByte(file);
      Skip1(file);
      Skip2(file);
      Skip2(file);
      Skip4(file);
      // A longer header carries fields we do not use.
      if (size > 20) SkipBytes(file, size - 20);
    } else if (id == TagCMAP) {
      std::memset(palette, 0, sizeof palette);
      long used = size < 768 ? size : 768;
      ReadBlock(file, palette, (int)used);
      if (size > 768) SkipBytes(file, size - 768);
      havePalette = true;
    } else if (id == TagBODY) {
      ReadUpTo(file, body, size < MaxBodyBytes ? size : MaxBodyBytes);
      if (size > MaxBodyBytes) SkipBytes(file, size - MaxBodyBytes);
      haveBody = true;
    } else {
      SkipBytes(file, size);
    }
    if (size & 1) {
      Skip1(file);
      remaining -= 1;
    }
    remaining -= (long)size + 8;
  }
  CloseFile(file);

  if (planes == 0) {
    Fail("LoadILBM() - File contains no bitmap header", path);
    return 0;
  }
  if (!haveBody) {
    Fail("LoadILBM() - File contains no body", path);
    return 0;
  }
  if (!havePalette && planes <= 8) {
    Fail("LoadILBM() - File contains no palette", path);
    return 0;
  }
  if (!ImageSizeAllowed(width, height, planes)) {
    std::snprintf(errorText, sizeof errorText,
                  "LoadILBM() - Unsupported picture size %d x %d, %d planes in '%s'", width, height,
                  planes, path);
    FatalError();
    return 0;
  }

  // A mask plane follows the picture's planes in every row; it is dropped.
  const int storedPlanes = masking == 1 ? planes + 1 : planes;
  const int rowPixels = ((width + 15) / 16) * 16;
  const size_t rowBytes = (size_t)rowPixels / 8;
  const size_t needed = rowBytes * height * storedPlanes;
  std::vector<uint8_t> planar(needed, 0);
  if (compression != 0)
    UnpackByteRun1(planar.data(), body.data(), (int)needed, (int)body.size());
  else if (!body.empty())
    std::memcpy(planar.data(), body.data(), body.size() < needed ? body.size() : needed);
  body.clear();
  body.shrink_to_fit();
  if (storedPlanes != planes) {
    for (int y = 0; y < height; y++)
      std::memmove(planar.data() + (size_t)y * planes * rowBytes,
                   planar.data() + (size_t)y * storedPlanes * rowBytes, (size_t)planes * rowBytes);
  }

  uint8_t* pixels = PlanarToChunky(planar.data(), rowPixels, planes, -1, width, height);
  uint8_t* pal = havePalette ? (uint8_t*)std::malloc(768) : nullptr;
  if (!pixels || (havePalette && !pal)) {
    std::free(pixels);
    std::free(pal);
    Fail("LoadILBM() - Out of memory for '%s'", path);
    return 0;
  }
  if (pal) std::memcpy(pal, palette, 768);

  std::free(image->pixels);
  std::free(image->palette);
  std::free(image->frames);
  image->width = width;
  image->height = height;
  image->depth = planes;
  image->bytesPerPixel = (planes + 7) / 8;
  image->pixels = pixels;
  image->palette = pal;
  image->colourKey = 0;
  image->frameCount = 0;
  image->frameRoom = 0;
  image->frames = nullptr;
  return -1;
}
