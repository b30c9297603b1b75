// Graphics/Fonts.gfx: glyphs rasterised from the DejaVu faces at build time,
// coloured and outlined; the caret and the locked-level mark.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "art.h"

namespace art {

std::string FontPath(const std::string& file) {
  return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

namespace {

FT_Library library = nullptr;
std::map<std::string, FT_Face> faces;

FT_Face Face(const std::string& path, int size) {
  if (!library && FT_Init_FreeType(&library)) {
    std::fprintf(stderr, "art: FreeType cannot start\n");
    std::exit(1);
  }
  FT_Face& f = faces[path];
  if (!f && FT_New_Face(library, path.c_str(), 0, &f)) {
    std::fprintf(stderr, "art: cannot open font %s\n", path.c_str());
    std::exit(1);
  }
  FT_Set_Pixel_Sizes(f, 0, size);
  return f;
}

// The game's single-byte characters: Latin-1, with the Windows additions
// in 128..159 where they exist.
uint32_t Unicode(int code) {
  static const uint16_t extra[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (code >= 128 && code < 160) return extra[code - 128];
  if (code == 127) return 0;
  return (uint32_t)code;
}

struct Glyph {
  Canvas mask;  // white coverage
  int left = 0, top = 0;  // bitmap offset from the pen and above the baseline
  float advance = 0;
};

Glyph RenderGlyph(const std::string& font, int size, uint32_t cp, bool hinted) {
  Glyph g;
  FT_Face face = Face(font, size);
  FT_Int32 flags = FT_LOAD_RENDER | (hinted ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
  if (!cp || FT_Load_Char(face, cp, flags)) return g;
  FT_GlyphSlot s = face->glyph;
  g.advance = s->advance.x / 64.f;
  g.left = s->bitmap_left;
  g.top = s->bitmap_top;
  g.mask = MakeCanvas((int)s->bitmap.width, (int)s->bitmap.rows);
  for (int y = 0; y < (int)s->bitmap.rows; ++y)
    for (int x = 0; x < (int)s->bitmap.width; ++x) {
      float a = s->bitmap.buffer[y * s->bitmap.pitch + x] / 255.f;
      g.mask.at(x, y) = {a, a, a, a};
    }
  return g;
}

}  // namespace

Canvas TextMask(const std::string& font, int size, const std::string& text, int* baseline) {
  FT_Face face = Face(font, size);
  int asc = (int)std::ceil(face->size->metrics.ascender / 64.f);
  int desc = (int)std::ceil(-face->size->metrics.descender / 64.f);
  std::vector<Glyph> glyphs;
  float width = 0;
  for (unsigned char ch : text) {
    glyphs.push_back(RenderGlyph(font, size, Unicode(ch), size < 16));
    width += glyphs.back().advance;
  }
  Canvas c = MakeCanvas((int)std::ceil(width) + 2, asc + desc);
  float pen = 1;
  for (const Glyph& g : glyphs) {
    int x0 = (int)std::lround(pen) + g.left, y0 = asc - g.top;
    for (int y = 0; y < g.mask.h; ++y)
      for (int x = 0; x < g.mask.w; ++x) {
        int dx = x0 + x, dy = y0 + y;
        if (dx < 0 || dy < 0 || dx >= c.w || dy >= c.h) continue;
        Col& d = c.at(dx, dy);
        float a = std::min(1.f, d.a + g.mask.at(x, y).a);
        d = {a, a, a, a};
      }
    pen += g.advance;
  }
  if (baseline) *baseline = asc;
  return c;
}

void DrawLogoText(Canvas& dst, const std::string& font, int size, const std::string& text, int cx,
                  int top, Col topCol, Col botCol, float outline) {
  int base = 0;
  Canvas m = TextMask(font, size, text, &base);
  int pad = (int)std::ceil(outline) + 3;
  Canvas t = MakeCanvas(m.w + 2 * pad, m.h + 2 * pad);
  // Find the ink's top and bottom for the gradient.
  int y0 = m.h, y1 = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.at(x, y).a > 0.3f) {
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  PaintMask(t, m, pad, pad, [&](int, int y) {
    float k = clamp01((y - y0) / std::max(1.f, (float)(y1 - y0)));
    Col col = mix(topCol, botCol, k);
    // A bright line across the upper third, as on polished metal.
    float line = std::exp(-std::pow((k - 0.32f) * 9.f, 2.f));
    return mix(col, rgb(255, 255, 240), line * 0.5f);
  });
  Outline(t, outline, pal::ink);
  int x = cx - t.w / 2, y = top - pad;
  DropShadow(dst, t, x, y, 2, 2, 2, 0.6f);
  Paste(dst, t, x, y);
}

namespace {

struct FontStyle {
  const char* file;
  int size;
  int baseline;    // baseline below the line's top
  int lineHeight;
  float outline;   // 0: a one-pixel shadow instead
  Col top, bottom;
  bool hinted;
  // Pixels added to every advance. The game draws text with a spacing of
  // -1, so 1 keeps the face's own spacing (the outline or shadow takes that
  // pixel); the labels use 0 and sit a pixel tighter, to fit their plates.
  int tracking;
};

const FontStyle bodyStyle = {"DejaVuSans.ttf", 12, 13, BodyLineHeight, 0,
                             rgb(236, 246, 234), rgb(196, 218, 200), true, 1};
const FontStyle scoreStyle = {"DejaVuSans-Bold.ttf", 22, 19, 24, 1.5f,
                              rgb(255, 246, 190), rgb(232, 150, 40), false, 1};
const FontStyle labelStyle = {"DejaVuSans-Bold.ttf", 12, 12, 16, 1.f,
                              rgb(250, 252, 250), rgb(170, 196, 186), true, 0};
const FontStyle headingStyle = {"DejaVuSans-Bold.ttf", 19, 17, 22, 1.5f,
                                rgb(255, 240, 170), rgb(214, 140, 40), false, 1};

Frame GlyphFrame(const FontStyle& st, int code) {
  uint32_t cp = Unicode(code);
  if (code == 160) cp = ' ';
  std::string path = FontPath(st.file);
  Glyph g = RenderGlyph(path, st.size, cp, st.hinted);
  const int extra = st.tracking;
  int advance = (int)std::lround(g.advance) + extra;
  if (!cp) {
    // Codes without a character: an empty glyph as wide as a space.
    Glyph sp = RenderGlyph(path, st.size, ' ', st.hinted);
    advance = (int)std::lround(sp.advance) + extra;
  }
  bool ink = false;
  for (const Col& p : g.mask.px) ink = ink || p.a > 0.05f;
  if (!ink) {
    Frame f = EmptyFrame();
    f.logicalWidth = advance;
    f.logicalHeight = st.lineHeight;
    return f;
  }
  int pad = st.outline > 0 ? (int)std::ceil(st.outline) + 1 : 1;
  Canvas c = MakeCanvas(g.mask.w + 2 * pad, g.mask.h + 2 * pad);
  // The gradient runs from the cap height to the baseline.
  float capTop = st.baseline - st.size * 0.73f;
  PaintMask(c, g.mask, pad, pad, [&](int, int y) {
    float ly = st.baseline - g.top + y;  // y in the line cell
    float k = clamp01((ly - capTop) / (st.baseline - capTop));
    return mix(st.top, st.bottom, k);
  });
  if (st.outline > 0) {
    Outline(c, st.outline, pal::ink);
  } else {
    // Body text: a dark shadow one pixel down and right keeps it readable
    // on light and dark backgrounds alike.
    Canvas shadow = MakeCanvas(c.w, c.h);
    for (int y = 0; y + 1 < c.h; ++y)
      for (int x = 0; x + 1 < c.w; ++x) {
        float a = c.at(x, y).a;
        shadow.at(x + 1, y + 1) = {0, 0, 0, 0};
        if (a > 0) {
          Col s = scale(pal::ink, a);
          s.a = a * 0.9f;
          shadow.at(x + 1, y + 1) = s;
        }
      }
    Paste(shadow, c, 0, 0);
    c = shadow;
  }
  Frame f = ToKeyed(c, rgb(16, 30, 26), st.outline > 0 ? 0.4f : 0.3f);
  f.drawOffsetX = g.left - pad;
  f.drawOffsetY = st.baseline - g.top - pad;
  f.logicalWidth = advance;
  f.logicalHeight = st.lineHeight;
  return f;
}

Frame Caret() {
  Canvas c = MakeCanvas(2, 14);
  FillSolid(c, [](V2 p) { return SdBox(p, {1, 7}, {1, 7}); }, pal::mint);
  Frame f = ToKeyed(c, rgb(0, 0, 0));
  f.drawOffsetY = 1;
  f.logicalWidth = 2;
  f.logicalHeight = BodyLineHeight;
  return f;
}

Frame LockedMark() {
  Canvas c = MakeCanvas(20, 24);
  auto shackle = [](V2 p) { return Inter(std::fabs(SdCircle(p, {10, 9}, 5.5f)) - 1.6f, p.y - 11); };
  auto legs = [](V2 p) { return Union(SdBox(p, {4.5f, 11}, {1.6f, 1.5f}), SdBox(p, {15.5f, 11}, {1.6f, 1.5f})); };
  auto body = [](V2 p) { return SdBox(p, {10, 17}, {8, 6}, 1.5f); };
  auto all = [&](V2 p) { return Union(Union(shackle(p), legs(p)), body(p)); };
  Fill(c, [all](V2 p) { return all(p) - 1.f; }, [](V2, float) { return pal::ink; });
  Fill(c, [shackle, legs](V2 p) { return Union(shackle(p), legs(p)); },
       [](V2, float) { return rgb(170, 180, 186); });
  Fill(c, body, [body](V2 p, float) {
    return scale(rgb(120, 140, 136), 0.6f + 0.4f * BevelLight(body, p, 2.f));
  });
  Fill(c, [](V2 p) { return Union(SdCircle(p, {10, 16}, 1.8f), SdBox(p, {10, 19}, {0.8f, 2})); },
       [](V2, float) { return pal::ink; });
  return ToKeyed(c, rgb(10, 20, 18));
}

}  // namespace

Sheet MakeFonts() {
  Sheet s;
  s.name = "Fonts";
  s.frames.resize(FontFrames, EmptyFrame());
  // By FontFace.
  const FontStyle* styles[4] = {&bodyStyle, &scoreStyle, &labelStyle, &headingStyle};
  for (const FontRange& r : fontRanges)
    for (int code = r.firstCode; code <= r.lastCode; ++code)
      s.frames[r.base + code - 32] = GlyphFrame(*styles[r.face], code);
  s.frames[CaretFrame] = Caret();
  s.frames[LockedMarkFrame] = LockedMark();
  return s;
}

}  // namespace art
