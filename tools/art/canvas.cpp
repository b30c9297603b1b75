// Canvas helpers, noise, frame conversion, sheet packing and PNG output.
#include "canvas.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "data/gfx.h"
#include "data/image.h"
#include "frames.h"

namespace art {

// The fill comes in as straight alpha and is stored premultiplied, because Paste, Blur and the
// frame conversions all read pixels that way. White at alpha 0.5 is stored as 0.5 in all four
// channels.
Canvas MakeCanvas(int w, int h, Col fill) {
  Canvas c;
  c.w = w;
  c.h = h;
  Col p{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a};
  c.px.assign((size_t)w * h, p);
  return c;
}

// Keeps the smallest squared distance to an edge and takes one square root at the end. The sign
// starts positive and flips at edge crossings, so an odd count leaves it negative, meaning inside.
// n must be at least 1, as v[0] is read before the loop.
float SdPolygon(V2 p, const V2* v, int n) {
  float d = dot(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, i++) {
    V2 e = v[j] - v[i];
    V2 w = p - v[i];
    V2 b = w - e * clamp01(dot(w, e) / dot(e, e));
    d = std::min(d, dot(b, b));
    // Tests whether the edge crosses the horizontal line through p to the right of p. The pair >=
    // and < is half open, so a vertex lying exactly on that line is not counted for both of its
    // edges.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Unsigned arithmetic wraps, so negative coordinates are fine, and equal inputs give equal noise
// on each run.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Only 24 bits are kept, since a float holds them exactly. The result stays below 1; all 32 bits
// could round up to it.
float Hash01(int x, int y, int seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.f; }
float ValueNoise(float x, float y, int seed) {
  // floor, not a plain cast, keeps cells continuous below zero: x = -0.25 gives cell -1 and
  // fraction 0.75, where a cast would give cell 0.
  int ix = (int)std::floor(x), iy = (int)std::floor(y);
  float fx = x - ix, fy = y - iy;
  // Eases the fraction so the slope is zero at cell borders; plain linear blending would show
  // creases along the grid.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return lerp(lerp(a, b, fx), lerp(c, d, fx), fy);
}
// Each octave has half the weight of the one before and about twice its frequency, with its own
// seed so the layers differ. Dividing by the summed weights (0.9375 for four octaves) keeps the
// result in the range of ValueNoise. octaves must be at least 1, or this divides zero by zero.
float Fbm(float x, float y, int seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + i * 17);
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

void Paste(Canvas& dst, const Canvas& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      int dx = x + i, dy = y + j;
      // Clips pixel by pixel, so src may hang over any side of dst.
      if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
      const Col& s = src.at(i, j);
      Col& d = dst.at(dx, dy);
      d.r = s.r + d.r * (1 - s.a);
      d.g = s.g + d.g * (1 - s.a);
      d.b = s.b + d.b * (1 - s.a);
      d.a = s.a + d.a * (1 - s.a);
    }
}

Canvas Crop(const Canvas& src, int x, int y, int w, int h) {
  Canvas c = MakeCanvas(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int sx = x + i, sy = y + j;
      // Pixels outside src stay transparent, so the result keeps the full w x h size.
      if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
      c.at(i, j) = src.at(sx, sy);
    }
  return c;
}

void Blur(Canvas& c, int r) {
  if (r <= 0) return;
  std::vector<Col> tmp(c.px.size());
  // A square box blur split into a horizontal and then a vertical pass, which costs two runs of 2r
  // + 1 samples per pixel rather than a whole square.
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        Col s{0, 0, 0, 0};
        int n = 0;
        for (int k = -r; k <= r; ++k) {
          int sx = pass == 0 ? x + k : x, sy = pass == 0 ? y : y + k;
          if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h) {
            // Samples off the canvas count as transparent, so edges fade. With r = 1, an opaque
            // canvas has 2/3 coverage at a corner after the first pass and 4/9 after the second.
            ++n;
            continue;
          }
          const Col& p = c.at(sx, sy);
          s.r += p.r;
          s.g += p.g;
          s.b += p.b;
          s.a += p.a;
          ++n;
        }
        tmp[(size_t)y * c.w + x] = {s.r / n, s.g / n, s.b / n, s.a / n};
      }
    // Results go to tmp so that neighbours are still read unblurred; the swap makes them the input
    // of the second pass.
    c.px.swap(tmp);
  }
}

void DropShadow(Canvas& dst, const Canvas& src, int x, int y, int dx, int dy, float blur,
                float strength) {
  // The margin is wider than the blur radius, so the shadow can spread without being cut off at
  // the border.
  int pad = (int)blur + 2;
  Canvas sh = MakeCanvas(src.w + 2 * pad, src.h + 2 * pad);
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) sh.at(i + pad, j + pad) = {0, 0, 0, src.at(i, j).a};
  Blur(sh, (int)blur);
  // Colour is already zero, so scaling alpha alone keeps the pixels validly premultiplied.
  for (auto& p : sh.px) p.a *= strength;
  Paste(dst, sh, x - pad + dx, y - pad + dy);
}

// Takes the strongest nearby coverage, weighted by distance. The outline cannot grow past the
// canvas, so callers leave a margin around the picture.
void Outline(Canvas& c, float r, Col col) {
  Canvas out = MakeCanvas(c.w, c.h);
  int ir = (int)std::ceil(r);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float best = 0;
      for (int j = -ir; j <= ir; ++j)
        for (int i = -ir; i <= ir; ++i) {
          int sx = x + i, sy = y + j;
          if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h) continue;
          float d = std::sqrt((float)(i * i + j * j));
          // Full weight up to r - 0.5, fading to none at r + 0.5. With r = 1.5, the eight
          // neighbours count fully and a pixel at distance 2 not at all.
          float k = clamp01(r + 0.5f - d);
          best = std::max(best, c.at(sx, sy).a * k);
        }
      out.at(x, y) = {col.r * best * col.a, col.g * best * col.a, col.b * best * col.a,
                      best * col.a};
    }
  Paste(out, c, 0, 0);
  // Replaces the whole canvas, so its origin, scale and Fill box go back to their defaults.
  c = out;
}

// ---------------------------------------------------------------------------
static uint8_t ToByte(float v) {
  int i = (int)std::lround(clamp01(v) * 255.f);
  return (uint8_t)i;
}
// A pixel that a 15- or 16-bit display would take for the key is moved off it.
static void AvoidKey(uint8_t* p) {
  // At five bits per channel, 248 to 255 all become 31 and green below 8 becomes 0. Green 8 is the
  // smallest value that survives, so (250, 3, 252) turns into (250, 8, 252).
  if (p[0] >= 248 && p[1] < 8 && p[2] >= 248) p[1] = 8;
}
static const float bayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

Frame ToKeyed(const Canvas& c, Col backdrop, float threshold, bool dither) {
  Frame f;
  f.w = c.w;
  f.h = c.h;
  f.logicalWidth = c.w;
  f.logicalHeight = c.h;
  f.rgb.resize((size_t)c.w * c.h * 3);
  f.key.resize((size_t)c.w * c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const Col& p = c.at(x, y);
      float t = threshold;
      // Dithering ignores the threshold argument and uses one from 1/32 to 31/32, picked by
      // position in a 4 x 4 tile. Coverage 0.5 passes ranks 0 to 7, so half the pixels are kept.
      if (dither) t = (bayer4[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.f;
      size_t i = (size_t)y * c.w + x;
      if (p.a < t || p.a <= 0.02f) {
        f.key[i] = 1;
        f.rgb[i * 3] = KeyRed;
        f.rgb[i * 3 + 1] = KeyGreen;
        f.rgb[i * 3 + 2] = KeyBlue;
        continue;
      }
      // Soft edges fall toward the backdrop; dithered glows keep their colour.
      Col s = dither ? Straight(p)
                     : Col{p.r + backdrop.r * (1 - p.a), p.g + backdrop.g * (1 - p.a),
                           p.b + backdrop.b * (1 - p.a), 1};
      f.key[i] = 0;
      f.rgb[i * 3] = ToByte(s.r);
      f.rgb[i * 3 + 1] = ToByte(s.g);
      f.rgb[i * 3 + 2] = ToByte(s.b);
      AvoidKey(&f.rgb[i * 3]);
    }
  return f;
}

Frame ToOpaque(const Canvas& c, Col backdrop) {
  Frame f;
  f.w = c.w;
  f.h = c.h;
  f.logicalWidth = c.w;
  f.logicalHeight = c.h;
  f.rgb.resize((size_t)c.w * c.h * 3);
  f.key.assign((size_t)c.w * c.h, 0);
  for (size_t i = 0; i < c.px.size(); ++i) {
    const Col& p = c.px[i];
    f.rgb[i * 3] = ToByte(p.r + backdrop.r * (1 - p.a));
    f.rgb[i * 3 + 1] = ToByte(p.g + backdrop.g * (1 - p.a));
    f.rgb[i * 3 + 2] = ToByte(p.b + backdrop.b * (1 - p.a));
    AvoidKey(&f.rgb[i * 3]);
  }
  return f;
}

// One key pixel rather than no pixels: WriteContactSheet divides by the frame width. GlyphFrame
// puts its own logical size on it for blank characters.
Frame EmptyFrame() {
  Frame f;
  f.w = f.h = 1;
  f.logicalWidth = f.logicalHeight = 1;
  f.rgb = {KeyRed, KeyGreen, KeyBlue};
  f.key = {1};
  return f;
}

// ---------------------------------------------------------------------------
bool WriteSheet(const Sheet& sheet, const std::string& path, int packWidth) {
  // Shelf packing, tallest frames first (ties in frame order), one key
  // pixel between frames.
  std::vector<SpriteFrame> table(sheet.frames.size());
  std::vector<size_t> order(sheet.frames.size());
  // Indices are sorted, not the frames, so the table written to the file stays in frame order.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sheet.frames[a].h > sheet.frames[b].h;
  });
  int x = 0, y = 0, shelf = 0, width = 0;
  for (size_t i : order) {
    const Frame& f = sheet.frames[i];
    // The x > 0 test lets a frame wider than packWidth have a shelf to itself. With packWidth 100,
    // after a frame 60 wide the next starts at 61, so one 39 wide still fits and one 40 wide moves
    // down.
    if (x > 0 && x + f.w > packWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    table[i] = {x, y, f.w, f.h, f.drawOffsetX, f.drawOffsetY, f.logicalWidth, f.logicalHeight, 0};
    x += f.w + 1;
    shelf = std::max(shelf, f.h);
    // x already includes the gap after the frame, which must not widen the picture.
    width = std::max(width, x - 1);
  }
  int height = y + shelf;
  if (sheet.frames.size() == 1) width = sheet.frames[0].w;
  std::vector<uint8_t> pixels((size_t)width * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = KeyRed;
    pixels[i + 1] = KeyGreen;
    pixels[i + 2] = KeyBlue;
  }
  // The key mask is not copied; transparency is carried by the key colour that ToKeyed wrote into
  // rgb.
  for (size_t i = 0; i < sheet.frames.size(); ++i) {
    const Frame& f = sheet.frames[i];
    for (int j = 0; j < f.h; ++j)
      std::memcpy(&pixels[((size_t)(table[i].top + j) * width + table[i].left) * 3],
                  &f.rgb[(size_t)j * f.w * 3], (size_t)f.w * 3);
  }
  return SaveGFX(path.c_str(), width, height, 24, ColourKey, pixels.data(), nullptr,
                 (int)table.size(), table.data());
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here, so a failure in any later png call also runs this
  // cleanup and returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  // Contact sheets are for looking at while working: quick to write beats small.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, (png_const_bytep)&rgb[(size_t)y * w * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(fp);
  return true;
}

// 3 x 5 digits for the frame numbers.
static const char* digitRows[10] = {"111101101101111", "010110010010111", "111001111100111",
                                    "111001111001111", "101101111001001", "111100111001111",
                                    "111100111101111", "111001010010010", "111101111101111",
                                    "111101111001111"};
// Draws each digit at double size, 6 x 10 pixels, with a step of 8. Nothing is clipped, so the
// caller must leave room, and n must not be negative because a minus sign has no entry in
// digitRows.
static void PutNumber(std::vector<uint8_t>& img, int iw, int x, int y, int n) {
  std::string s = std::to_string(n);
  for (size_t k = 0; k < s.size(); ++k) {
    const char* d = digitRows[s[k] - '0'];
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 3; ++i)
        if (d[j * 3 + i] == '1')
          for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
              size_t o = ((size_t)(y + j * 2 + b) * iw + x + (int)k * 8 + i * 2 + a) * 3;
              img[o] = 255;
              img[o + 1] = 240;
              img[o + 2] = 120;
            }
  }
}

bool WriteContactSheet(const Sheet& sheet, const std::string& path, int zoom) {
  // Shelf layout: each frame in a cell of its own size, numbered above it.
  const int width = 1400;
  struct Cell {
    int x, y;
  };
  std::vector<Cell> cells(sheet.frames.size());
  int x = 0, y = 0, shelf = 0;
  for (size_t n = 0; n < sheet.frames.size(); ++n) {
    const Frame& f = sheet.frames[n];
    // Lowers the zoom for wide frames so that they fit a row: at width 200 and zoom 8, 1394 / 200
    // gives 6.
    int z = std::max(1, std::min(zoom, (width - 6) / f.w));
    // At least 34 pixels leaves room for a four-digit number. The extra 6 is a margin of 3 on each
    // side; the extra 18 is 15 above for the number and 3 below.
    int cw = std::max(f.w * z, 34) + 6, ch = f.h * z + 18;
    if (x > 0 && x + cw > width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    cells[n] = {x, y};
    x += cw;
    shelf = std::max(shelf, ch);
  }
  int ih = y + shelf;
  std::vector<uint8_t> img((size_t)width * ih * 3, 24);
  for (size_t n = 0; n < sheet.frames.size(); ++n) {
    const Frame& f = sheet.frames[n];
    // Must match the zoom used in the layout loop, or the picture would overrun its cell.
    int z = std::max(1, std::min(zoom, (width - 6) / f.w));
    int cx = cells[n].x + 3, cy = cells[n].y + 15;
    PutNumber(img, width, cx, cy - 13, (int)n);
    for (int yy = 0; yy < f.h * z; ++yy)
      for (int xx = 0; xx < f.w * z; ++xx) {
        int sx = xx / z, sy = yy / z;
        size_t o = ((size_t)(cy + yy) * width + cx + xx) * 3;
        size_t si = (size_t)sy * f.w + sx;
        if (f.key[si]) {
          // The squares are 4 output pixels wide whatever the zoom, so they do not pass for
          // enlarged picture pixels.
          uint8_t v = ((xx / 4 + yy / 4) & 1) ? 150 : 100;
          img[o] = img[o + 1] = img[o + 2] = v;
        } else {
          img[o] = f.rgb[si * 3];
          img[o + 1] = f.rgb[si * 3 + 1];
          img[o + 2] = f.rgb[si * 3 + 2];
        }
      }
  }
  return WritePng(path, width, ih, img);
}

}  // namespace art
