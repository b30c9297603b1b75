// GFX, the game's own picture format: a little-endian chunk file holding
// one picture (size, depth, colour key, pixels, optional palette) and, for
// sprite banks, the table of sprite frames.
#include "data/gfx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "data/files.h"
#include "data/image.h"
#include "shell/shell.h"

// The first character of a tag is its most significant byte, so in this little-endian file it is
// stored last: "GFX1" is 0x47465831 and lies in the file as the characters 1XFG.
static constexpr int32_t TagGFX1 = MakeTag("GFX1");
static constexpr int32_t TagINFO = MakeTag("INFO");
static constexpr int32_t TagIMGE = MakeTag("IMGE");
static constexpr int32_t TagCMAP = MakeTag("CMAP");
static constexpr int32_t TagCTBL = MakeTag("CTBL");
static constexpr int32_t TagENDF = MakeTag("ENDF");

// The format may hold at most one %s. Some messages have none, and the path is then ignored.
static void Fail(const char* format, const char* path) {
  std::snprintf(errorText, sizeof errorText, format, path);
  FatalError();
}

// A file shorter than four bytes reads as zeros and raises the end condition, so it never passes.
// Opening the file also selects the byte order that ReadLong follows.
int TestGFX(const char* path) {
  FileHandle file = OpenFile(path, "rb", LittleEndian);
  if (!file) {
    Fail("TestGFX() - Couldn't open file '%s'", path ? path : "");
    return 0;
  }
  int32_t magic = ReadLong(file);
  int ended = FileEnded(file);
  CloseFile(file);
  return (!ended && magic == TagGFX1) ? -1 : 0;
}

// Reads up to count bytes, stopping at the end of the file; the buffer
// grows with what is actually there, so a huge size field costs nothing.
static void ReadUpTo(FileHandle file, std::vector<uint8_t>& out, long count) {
  out.clear();
  while (count > 0 && !FileEnded(file)) {
    // With 100000 bytes asked for and 70000 in the file, the first pass reads 65536, the second
    // asks for 34464, gets 4464, trims the buffer to 70000 and stops.
    size_t chunk = count < 65536 ? (size_t)count : 65536;
    size_t start = out.size();
    out.resize(start + chunk);
    size_t got = std::fread(out.data() + start, 1, chunk, file);
    out.resize(start + got);
    if (got < chunk) break;
    count -= (long)got;
  }
}

// Keeps a frame's rectangle inside the picture, so that drawing it never
// reads outside the surface, and its offsets and logical size within the
// largest picture's side either way, so that no sum the drawing, the text
// or the layout makes of them can overflow.
static void ClampFrame(SpriteFrame* f, int width, int height) {
  // The corner is settled before the size, so the room left over is never negative. In a picture
  // 100 wide, a frame at left 120 with width 50 becomes left 100, width 0.
  if (f->left < 0) f->left = 0;
  if (f->top < 0) f->top = 0;
  if (f->left > width) f->left = width;
  if (f->top > height) f->top = height;
  if (f->width < 0) f->width = 0;
  if (f->height < 0) f->height = 0;
  if (f->width > width - f->left) f->width = width - f->left;
  if (f->height > height - f->top) f->height = height - f->top;
  for (int32_t* v : {&f->drawOffsetX, &f->drawOffsetY, &f->logicalWidth, &f->logicalHeight}) {
    if (*v < -MaxImageSide) *v = -MaxImageSide;
    if (*v > MaxImageSide) *v = MaxImageSide;
  }
}

// Everything is gathered in locals, and the image is changed only after each check and allocation
// has succeeded, so a failed load leaves it as it was. Answers -1 on success and 0 on failure.
int LoadGFX(const char* path, Image* image) {
  FileHandle file = OpenFile(path, "rb", LittleEndian);
  if (!file) {
    Fail("LoadGFX() - Couldn't open file '%s'", path ? path : "");
    return 0;
  }
  // The leading tag is not checked here; LoadImageFile runs TestGFX first.
  Skip4(file);

  bool haveInfo = false, haveImage = false, havePalette = false;
  bool badFrames = false;
  int32_t width = 0, height = 0, depth = 0, colourKey = 0;
  std::vector<uint8_t> body;
  uint8_t palette[768];
  std::vector<SpriteFrame> frames;

  while (!FileEnded(file)) {
    int32_t tag = ReadLong(file);
    int32_t size = ReadLong(file);
    // The end condition rises only when a read goes past the last byte, so a file without ENDF is
    // noticed here, after an attempt at another chunk header.
    if (FileEnded(file)) break;
    if (tag == TagINFO) {
      // The header has a fixed length of 32 bytes: four values and 16 bytes that are passed over.
      width = ReadLong(file);
      height = ReadLong(file);
      depth = ReadLong(file);
      colourKey = ReadLong(file);
      SkipBytes(file, 16);
      haveInfo = !FileEnded(file);
    } else if (tag == TagIMGE) {
      // More than the largest picture is never needed; the rest is skipped.
      long wanted = size < 0 ? 0 : size;
      ReadUpTo(file, body, wanted < MaxImageBytes ? wanted : MaxImageBytes);
      if (wanted > MaxImageBytes) SkipBytes(file, wanted - MaxImageBytes);
      haveImage = true;
    } else if (tag == TagCMAP) {
      std::memset(palette, 0, sizeof palette);
      ReadBlock(file, palette, 768);  // a short palette stays zero-filled
      havePalette = true;
    } else if (tag == TagCTBL) {
      int32_t count = ReadLong(file);
      frames.clear();
      // A broken table is only noted here, so that the file is closed before the failure is
      // reported. A huge count stops at the end of the file.
      badFrames = count < 0;
      for (int32_t i = 0; i < count; i++) {
        SpriteFrame f;
        // This relies on SpriteFrame holding nine consecutive 32-bit values that start at left, in
        // the order SaveGFX writes them.
        int32_t* v = &f.left;
        for (int k = 0; k < 9; k++) v[k] = ReadLong(file);
        if (FileEnded(file)) {
          badFrames = true;
          break;
        }
        frames.push_back(f);
      }
    } else {
      // Unknown chunks are passed over by their size. A negative size is ignored, since SkipBytes
      // would move backwards and could read the same chunk again.
      if (size > 0) SkipBytes(file, size);
      if (tag == TagENDF) break;
    }
  }
  CloseFile(file);

  if (!haveInfo || depth == 0) {
    Fail("LoadGFX() - File contains no info header", path);
    return 0;
  }
  if (!haveImage) {
    Fail("LoadGFX() - File contains no image buffer", path);
    return 0;
  }
  if (!havePalette && depth <= 8) {
    Fail("LoadGFX() - File contains no palette", path);
    return 0;
  }
  // This check must come before the byte count below, because width and height come straight from
  // the file.
  if (!ImageSizeAllowed(width, height, depth)) {
    std::snprintf(errorText, sizeof errorText,
                  "LoadGFX() - Unsupported picture size %d x %d, %d bits in '%s'", (int)width,
                  (int)height, (int)depth, path);
    FatalError();
    return 0;
  }
  if (badFrames) {
    Fail("LoadGFX() - Broken frame table in '%s'", path);
    return 0;
  }

  // Rounds up to whole bytes: depth 8 takes 1, depth 15 takes 2, depth 24 takes 3.
  int bytesPerPixel = (depth + 7) / 8;
  size_t needed = (size_t)width * (size_t)height * (size_t)bytesPerPixel;
  uint8_t* pixels = (uint8_t*)std::calloc(needed, 1);
  uint8_t* pal = havePalette ? (uint8_t*)std::malloc(768) : nullptr;
  SpriteFrame* table =
      frames.empty() ? nullptr : (SpriteFrame*)std::malloc(frames.size() * sizeof(SpriteFrame));
  if (!pixels || (havePalette && !pal) || (!frames.empty() && !table)) {
    std::free(pixels);
    std::free(pal);
    std::free(table);
    Fail("LoadGFX() - Out of memory for '%s'", path);
    return 0;
  }
  // A short pixel chunk leaves the rest black; a long one is cut.
  if (!body.empty()) std::memcpy(pixels, body.data(), body.size() < needed ? body.size() : needed);
  if (pal) std::memcpy(pal, palette, 768);
  for (size_t i = 0; i < frames.size(); i++) {
    table[i] = frames[i];
    // Clamping waits until now because the frame table may come before the header that gives the
    // picture's size.
    ClampFrame(&table[i], width, height);
  }

  std::free(image->pixels);
  std::free(image->palette);
  std::free(image->frames);
  image->width = width;
  image->height = height;
  image->depth = depth;
  image->bytesPerPixel = bytesPerPixel;
  image->colourKey = colourKey;
  image->pixels = pixels;
  image->palette = pal;
  image->frameCount = (int32_t)frames.size();
  // The table has exactly the size of its contents, so the next AddSpriteFrame must enlarge it.
  image->frameRoom = 0;
  image->frames = table;
  return -1;
}

// Pixels are expected row after row without padding. The results of the single writes are not
// looked at; the commit at the end decides whether the new file replaces the old one.
bool SaveGFX(const char* path, int width, int height, int depth, int32_t colourKey,
             const uint8_t* pixels, const uint8_t* palette, int frameCount,
             const SpriteFrame* frames) {
  if (!path || !pixels || !ImageSizeAllowed(width, height, depth)) return false;
  if (frameCount < 0 || (frameCount > 0 && !frames)) return false;
  FileHandle file = OpenFileForReplace(path, LittleEndian);
  if (!file) return false;
  int32_t pixelBytes = (int32_t)((long)width * height * ((depth + 7) / 8));
  WriteLong(file, TagGFX1);
  WriteLong(file, TagINFO);
  // Eight longs make 32 bytes: four fields and the four zeros that LoadGFX skips.
  WriteLong(file, 32);
  WriteLong(file, width);
  WriteLong(file, height);
  WriteLong(file, depth);
  WriteLong(file, colourKey);
  for (int i = 0; i < 4; i++) WriteLong(file, 0);
  WriteLong(file, TagIMGE);
  WriteLong(file, pixelBytes);
  WriteBlock(file, pixels, pixelBytes);
  if (palette) {
    WriteLong(file, TagCMAP);
    WriteLong(file, 768);
    WriteBlock(file, palette, 768);
  }
  if (frameCount > 0) {
    WriteLong(file, TagCTBL);
    // Each frame takes nine longs, 36 bytes, after the 4-byte count, so ten frames give a size of
    // 364.
    WriteLong(file, 4 + 36 * frameCount);
    WriteLong(file, frameCount);
    for (int i = 0; i < frameCount; i++) {
      const int32_t* v = &frames[i].left;
      for (int k = 0; k < 9; k++) WriteLong(file, v[k]);
    }
  }
  WriteLong(file, TagENDF);
  WriteLong(file, 0);
  return CommitReplacedFile(file, path) != 0;
}
