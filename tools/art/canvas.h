// Drawing in code: float RGBA canvases, shapes given by signed distance,
// paints given per point, noise, and the sheets the game loads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

constexpr float Pi = 3.14159265358979f;

struct Col {
  float r, g, b, a;
};
inline Col rgb(int r, int g, int b, float a = 1.f) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
inline Col mix(Col x, Col y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
inline Col scale(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Col alpha(Col c, float a) { return {c.r, c.g, c.b, c.a * a}; }
inline Col add(Col c, float k) { return {c.r + k, c.g + k, c.b + k, c.a}; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smooth(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

struct V2 {
  float x, y;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 rot(V2 p, float ang) {
  float c = std::cos(ang), s = std::sin(ang);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A picture being drawn: premultiplied RGBA floats. Shapes are given in
// local units; a pixel's centre maps to local (px + 0.5 - ox) / s.
struct Canvas {
  int w = 0, h = 0;
  std::vector<Col> px;
  float ox = 0, oy = 0, s = 1;
  // The pixel box that Fill visits by default (x1 < 0: the whole canvas).
  int bx0 = 0, by0 = 0, bx1 = -1, by1 = -1;
  Col& at(int x, int y) { return px[(size_t)y * w + x]; }
  const Col& at(int x, int y) const { return px[(size_t)y * w + x]; }
};
Canvas MakeCanvas(int w, int h, Col fill = {0, 0, 0, 0});
// Puts colour c (straight alpha) over pixel (x, y) with extra coverage.
inline void Blend(Canvas& c, int x, int y, Col col, float cover) {
  if (x < 0 || y < 0 || x >= c.w || y >= c.h) return;
  float a = clamp01(col.a * cover);
  if (!(a > 0) || col.r != col.r || col.g != col.g || col.b != col.b) return;
  Col& d = c.at(x, y);
  d.r = col.r * a + d.r * (1 - a);
  d.g = col.g * a + d.g * (1 - a);
  d.b = col.b * a + d.b * (1 - a);
  d.a = a + d.a * (1 - a);
}
// The straight colour of a pixel.
inline Col Straight(const Col& p) {
  if (p.a <= 0.0001f) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Fills the shape sdf (local units, negative inside) with paint(local point,
// distance in pixels), antialiased over one pixel. Only the pixel box
// [x0, x1) x [y0, y1) is visited (whole canvas by default).
template <class Shape, class Paint>
void Fill(Canvas& c, Shape sdf, Paint paint, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0 && c.bx1 >= 0) {
    x0 = c.bx0;
    y0 = c.by0;
    x1 = c.bx1;
    y1 = c.by1;
  }
  if (x1 < 0) x1 = c.w;
  if (y1 < 0) y1 = c.h;
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(c.w, x1);
  y1 = std::min(c.h, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      V2 p{(x + 0.5f - c.ox) / c.s, (y + 0.5f - c.oy) / c.s};
      float d = sdf(p) * c.s;
      float cover = clamp01(0.5f - d);
      if (cover <= 0) continue;
      Blend(c, x, y, paint(p, d), cover);
    }
}
template <class Shape>
void FillSolid(Canvas& c, Shape sdf, Col col) {
  Fill(c, sdf, [col](V2, float) { return col; });
}

// Distances (local units).
inline float SdCircle(V2 p, V2 c, float r) { return len(p - c) - r; }
inline float SdBox(V2 p, V2 c, V2 half, float radius = 0) {
  float dx = std::fabs(p.x - c.x) - half.x + radius;
  float dy = std::fabs(p.y - c.y) - half.y + radius;
  float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.f) - radius;
}
inline float SdSegment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float t = clamp01(dot(pa, ba) / std::max(1e-6f, dot(ba, ba)));
  return len(pa - ba * t) - r;
}
inline float SdEllipse(V2 p, V2 c, float rx, float ry) {
  // Good enough near the boundary for shapes a few pixels across.
  V2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
  float k = len(q);
  return (k - 1) * std::min(rx, ry);
}
float SdPolygon(V2 p, const V2* pts, int n);
inline float Union(float a, float b) { return std::min(a, b); }
inline float Inter(float a, float b) { return std::max(a, b); }
inline float Cut(float a, float b) { return std::max(a, -b); }
inline float SmoothUnion(float a, float b, float k) {
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return lerp(b, a, h) - k * h * (1 - h);
}

// Deterministic noise.
uint32_t Hash(int x, int y, int seed);
float Hash01(int x, int y, int seed);
float ValueNoise(float x, float y, int seed);
float Fbm(float x, float y, int seed, int octaves = 4);

// Light falling on a bevel: the shape's height rises from its edge to 1 at
// depth width inside; returns the light factor (about 0.4 to 1.6) from the
// upper left.
template <class Shape>
float BevelLight(Shape sdf, V2 p, float width, float strength = 1.f) {
  const float e = 0.35f;
  auto h = [&](V2 q) { return smooth(0.f, 1.f, -sdf(q) / width); };
  float dx = (h({p.x + e, p.y}) - h({p.x - e, p.y})) / (2 * e);
  float dy = (h({p.x, p.y + e}) - h({p.x, p.y - e})) / (2 * e);
  float nx = -dx * width * 0.9f * strength, ny = -dy * width * 0.9f * strength, nz = 1;
  float l = std::sqrt(nx * nx + ny * ny + nz * nz);
  const float lx = -0.55f, ly = -0.65f, lz = 0.52f;
  float d = (nx * lx + ny * ly + nz * lz) / l;
  return d / lz;
}

// Composites src over dst with src's top-left at (x, y).
void Paste(Canvas& dst, const Canvas& src, int x, int y);
// A canvas cut out of another.
Canvas Crop(const Canvas& src, int x, int y, int w, int h);
// Darkens everything under a soft shadow of src's coverage, offset by (dx, dy).
void DropShadow(Canvas& dst, const Canvas& src, int x, int y, int dx, int dy, float blur,
                float strength);
// Grows coverage by r pixels in colour col, under the picture (an outline).
void Outline(Canvas& c, float r, Col col);
// Box blur of the whole canvas (premultiplied).
void Blur(Canvas& c, int radius);

// ---------------------------------------------------------------------------
// Frames of a sheet, in 8-bit RGB with a key mask.
struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel
  std::vector<uint8_t> key;  // 1: transparent
  int drawOffsetX = 0, drawOffsetY = 0;
  int logicalWidth = 0, logicalHeight = 0;
};
// Keyed frame: coverage below the threshold (dithered when dither is set)
// becomes the key; other pixels are put over the backdrop colour.
Frame ToKeyed(const Canvas& c, Col backdrop, float threshold = 0.45f, bool dither = false);
// Opaque frame: the canvas over the backdrop colour.
Frame ToOpaque(const Canvas& c, Col backdrop);
Frame EmptyFrame();

struct Sheet {
  std::string name;
  std::vector<Frame> frames;
  int keyed = -1;  // 0: an opaque picture without frames use
};

// Packs the frames into one picture and writes it as a GFX file; a
// full-screen picture is one frame at 0, 0. Returns false on failure.
bool WriteSheet(const Sheet& sheet, const std::string& path, int packWidth);
// Writes a contact sheet PNG: every frame numbered, on a checkerboard.
bool WriteContactSheet(const Sheet& sheet, const std::string& path, int zoom);
// Writes a canvas-sized RGB picture as a PNG (full-screen previews).
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb);

}  // namespace art
