// The tools' canvas: plain RGB drawing, the game's pictures and fonts, PNG.
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/image.h"

namespace {

// Pixels outside the canvas are dropped here, so shapes and glyphs may hang over an edge without
// their callers clipping them. On a canvas 10 wide, (2, 1) lands at byte (1 * 10 + 2) * 3 = 36.
void Put(Canvas* c, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= c->width || y >= c->height) return;
  uint8_t* p = &c->rgb[((size_t)y * c->width + x) * 3];
  p[0] = (uint8_t)(colour >> 16);
  p[1] = (uint8_t)(colour >> 8);
  p[2] = (uint8_t)colour;
}

// The red, green and blue of a picture's pixel; false where it shows the
// colour key (keyed pictures only).
bool PicturePixel(const Image* im, int x, int y, bool keyed, int rgb[3]) {
  // A frame may reach past the picture's edge; such pixels read as empty even when keyed is false.
  if (x < 0 || y < 0 || x >= im->width || y >= im->height) return false;
  size_t at = (size_t)y * im->width + x;
  if (im->depth == 24) {
    const uint8_t* p = &im->pixels[at * 3];
    // The key holds red in its low byte and blue in its third, the reverse of the canvas's own
    // 0xRRGGBB colours.
    int key = im->colourKey;
    if (keyed && p[0] == (key & 255) && p[1] == ((key >> 8) & 255) && p[2] == ((key >> 16) & 255))
      return false;
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
    return true;
  }
  // In palette pictures the key is compared as an index, not as a colour, so another index of the
  // same colour is still drawn.
  if (im->depth <= 8 && im->palette) {
    int index = im->pixels[at];
    if (keyed && index == im->colourKey) return false;
    rgb[0] = im->palette[index * 3], rgb[1] = im->palette[index * 3 + 1];
    rgb[2] = im->palette[index * 3 + 2];
    return true;
  }
  return false;
}

// The frame for a character, or -1 when the font has none. With base 0, 'A' (65) gives frame 33.
int Glyph(const Image* font, int base, unsigned char c) {
  int glyph = (int)c - 32 + base;
  if (!font || !font->frames || glyph < 0 || glyph >= font->frameCount) return -1;
  return glyph;
}

// Shared by plain and tinted text. The colour key is always left out, and the pen moves on by the
// logical width, which need not equal the drawn width. A character without a glyph draws nothing
// and takes no room.
void Text(Canvas* canvas, const Image* font, int base, int x, int y, const std::string& text,
          bool tinted, uint32_t colour) {
  int pen = x;
  // Read as unsigned, so that bytes above 127 give high glyph numbers and not negative ones.
  for (unsigned char c : text) {
    int glyph = Glyph(font, base, c);
    if (glyph < 0) continue;
    const SpriteFrame& f = font->frames[glyph];
    for (int j = 0; j < f.height; j++)
      for (int i = 0; i < f.width; i++) {
        int rgb[3];
        if (!PicturePixel(font, f.left + i, f.top + j, true, rgb)) continue;
        uint32_t value = tinted ? colour : (uint32_t)(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        Put(canvas, pen + f.drawOffsetX + i, y + f.drawOffsetY + j, value);
      }
    pen += f.logicalWidth;
  }
}

}  // namespace

void NewCanvas(Canvas* canvas, int width, int height, uint32_t colour) {
  // The size and the buffer must be set before FillBox, which clips to them. Earlier contents are
  // lost, so a canvas can be used again.
  canvas->width = width;
  canvas->height = height;
  canvas->rgb.assign((size_t)width * height * 3, 0);
  FillBox(canvas, 0, 0, width, height, colour);
}

void FillBox(Canvas* canvas, int x, int y, int width, int height, uint32_t colour) {
  // The loop bounds are cut to the canvas; a box wholly outside, or one with no width or height,
  // draws nothing.
  for (int j = std::max(0, y); j < std::min(canvas->height, y + height); j++)
    for (int i = std::max(0, x); i < std::min(canvas->width, x + width); i++) Put(canvas, i, j, colour);
}

void ShadeBox(Canvas* canvas, int x, int y, int width, int height, uint32_t colour, int alpha) {
  int c[3] = {(int)(colour >> 16) & 255, (int)(colour >> 8) & 255, (int)colour & 255};
  for (int j = std::max(0, y); j < std::min(canvas->height, y + height); j++)
    for (int i = std::max(0, x); i < std::min(canvas->width, x + width); i++) {
      uint8_t* p = &canvas->rgb[((size_t)j * canvas->width + i) * 3];
      // Alpha 0 leaves the pixel and 255 replaces it. With alpha 40, a channel of 23 under 108
      // becomes (23 * 215 + 108 * 40) / 255 = 36.
      for (int k = 0; k < 3; k++) p[k] = (uint8_t)((p[k] * (255 - alpha) + c[k] * alpha) / 255);
    }
}

// Bresenham's line in whole numbers, for every direction. dy is held negative, so the error term
// tells which axis is due a step; both may step at once on a diagonal. Both ends are drawn, and
// equal ends give one pixel.
void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Put(canvas, x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    int twice = 2 * error;
    if (twice >= dy) error += dy, x0 += sx;
    if (twice <= dx) error += dx, y0 += sy;
  }
}

// The extra radius in the test rounds the dot out: radius 3 accepts squares up to 12, so rows are
// 7, 7, 5 and 3 pixels wide from the middle outwards. Radius 1 fills a 3 x 3 square.
void DrawDot(Canvas* canvas, int x, int y, int radius, uint32_t colour) {
  for (int j = -radius; j <= radius; j++)
    for (int i = -radius; i <= radius; i++)
      if (i * i + j * j <= radius * radius + radius) Put(canvas, x + i, y + j, colour);
}

Image* LoadToolPicture(const std::string& path) {
  // The loader needs an image to read into, so a 1 x 1 one is made first. It is freed here on
  // failure; on success the caller owns it.
  Image* picture = NewImage(1, 1, 24);
  if (!picture) return nullptr;
  if (!LoadImageFile(path.c_str(), picture)) {
    std::fprintf(stderr, "cannot read the picture '%s'\n", path.c_str());
    FreeImage(picture);
    return nullptr;
  }
  return picture;
}

void DrawPictureFrame(Canvas* canvas, const Image* picture, int frame, int x, int y, int shrink,
                      bool keyed) {
  if (!picture || !picture->frames || frame < 0 || frame >= picture->frameCount) return;
  if (shrink < 1) shrink = 1;
  const SpriteFrame& f = picture->frames[frame];
  // Only whole shrink x shrink blocks are drawn: a frame 7 high at shrink 2 gives 3 rows, and its
  // last row is left out.
  for (int j = 0; j < f.height / shrink; j++)
    for (int i = 0; i < f.width / shrink; i++) {
      int sum[3] = {0, 0, 0}, count = 0;
      for (int v = 0; v < shrink; v++)
        for (int u = 0; u < shrink; u++) {
          int rgb[3];
          if (!PicturePixel(picture, f.left + i * shrink + u, f.top + j * shrink + v, keyed, rgb))
            continue;
          sum[0] += rgb[0], sum[1] += rgb[1], sum[2] += rgb[2];
          count++;
        }
      // A block less than half covered stays empty; at shrink 2 it needs 2 of its 4 pixels. This
      // also keeps a count of 0 away from the divisions below.
      if (count * 2 < shrink * shrink) continue;
      Put(canvas, x + (f.drawOffsetX + i * shrink) / shrink, y + (f.drawOffsetY + j * shrink) / shrink,
          (uint32_t)((sum[0] / count) << 16 | (sum[1] / count) << 8 | (sum[2] / count)));
    }
}

// Adds the same steps that Text moves its pen by, and skips the same characters, so centred and
// right-aligned text falls where it was measured.
int TextWidth(const Image* font, int base, const std::string& text) {
  int width = 0;
  for (unsigned char c : text) {
    int glyph = Glyph(font, base, c);
    if (glyph >= 0) width += font->frames[glyph].logicalWidth;
  }
  return width;
}

void DrawText(Canvas* canvas, const Image* font, int base, int x, int y, const std::string& text) {
  Text(canvas, font, base, x, y, text, false, 0);
}

void DrawTintedText(Canvas* canvas, const Image* font, int base, int x, int y,
                    const std::string& text, uint32_t colour) {
  Text(canvas, font, base, x, y, text, true, colour);
}

// rgb must hold at least width * height * 3 bytes, rows packed without padding.
bool WritePng(const char* path, int width, int height, const std::vector<uint8_t>& rgb) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::fprintf(stderr, "cannot write '%s'\n", path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in any png call below
  // ends in this branch, which removes the partly written file.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(path);
    std::fprintf(stderr, "writing '%s' failed\n", path);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; y++)
    png_write_row(png, (png_const_bytep)&rgb[(size_t)y * width * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a full disk may show only here.
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "writing '%s' failed\n", path);
    return false;
  }
  return true;
}

bool WriteCanvas(const Canvas& canvas, const char* path) {
  return WritePng(path, canvas.width, canvas.height, canvas.rgb);
}

std::string FindGameFolder(const std::string& given, const std::string& worldPath) {
  auto holds = [](const std::string& folder) {
    std::FILE* f = std::fopen((folder + "/Graphics/Blocks.gfx").c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  };
  // A folder given by hand is final: when it does not hold the file the answer is empty, and no
  // other place is tried.
  if (!given.empty()) return holds(given) ? given : std::string();
  std::string folder = worldPath;
  size_t slash = folder.find_last_of('/');
  // A world path without a slash lies in the working folder, so the folder tried next is "./..".
  folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  if (holds(folder + "/..")) return folder + "/..";
  for (const char* candidate : {"build/game", "."})
    if (holds(candidate)) return candidate;
  return "";
}
