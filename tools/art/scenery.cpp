// The painter's kit of the world scenes: boxes in local units, light,
// clouds, foliage, stone, wood, stars and the board's calm tray.
#include "scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

// Rounds outwards, so a pixel the box only touches is still visited: at scale 2 and offset 0, x
// from 1.2 to 3.3 becomes pixels 2 to 7. A box that lies off the canvas comes out of the clipping
// with x1 <= x0 or y1 <= y0, which the loops over it take as nothing to do.
PixelBox LocalBox(const Canvas& c, float x0, float y0, float x1, float y1) {
  PixelBox b{(int)std::floor(x0 * c.s + c.ox), (int)std::floor(y0 * c.s + c.oy),
             (int)std::ceil(x1 * c.s + c.ox), (int)std::ceil(y1 * c.s + c.oy)};
  b.x0 = std::max(0, b.x0);
  b.y0 = std::max(0, b.y0);
  b.x1 = std::min(c.w, b.x1);
  b.y1 = std::min(c.h, b.y1);
  return b;
}

Col Gradient(float t, Col a, Col b, Col c) {
  t = clamp01(t);
  return t < 0.5f ? mix(a, b, t * 2) : mix(b, c, t * 2 - 1);
}

// Reads the noise along one row, and the row as well as the noise depends on seed, so hills with
// different seeds get different outlines.
float Ridge(float x, int seed, float frequency, int octaves) {
  return Fbm(x * frequency, seed * 0.37f + 0.5f, seed, octaves);
}

namespace {

// Adds light to a pixel of an opaque canvas.
void AddLight(Canvas& c, int x, int y, Col col, float k) {
  // There is no bounds check, so x and y must come from LocalBox. The sum may pass 1; it stays
  // that way until Vignette clamps it.
  Col& d = c.at(x, y);
  d.r += col.r * k;
  d.g += col.g * k;
  d.b += col.b * k;
}

}  // namespace

void Glow(Canvas& c, V2 at, float radius, Col col, float strength) {
  PixelBox b = LocalBox(c, at.x - radius, at.y - radius, at.x + radius, at.y + radius);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      // The pixel's centre taken back to local units, the inverse of LocalBox's mapping.
      V2 p{(x + 0.5f - c.ox) / c.s, (y + 0.5f - c.oy) / c.s};
      float d = len(p - at) / radius;
      if (d >= 1) continue;
      // Squared falloff: half way out, a quarter of the strength is left, and it reaches 0 at the
      // radius without a visible edge.
      float k = (1 - d) * (1 - d);
      AddLight(c, x, y, col, strength * k * col.a);
    }
}

void Beams(Canvas& c, V2 from, float a0, float a1, int count, float length, Col col,
           float strength, int seed) {
  PixelBox b = LocalBox(c, from.x - length, from.y - length, from.x + length, from.y + length);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      V2 p{(x + 0.5f - c.ox) / c.s, (y + 0.5f - c.oy) / c.s};
      V2 d = p - from;
      float dist = len(d);
      // Within one unit of the source the angle changes too fast from pixel to pixel to pick out a
      // beam.
      if (dist >= length || dist < 1) continue;
      float ang = std::atan2(d.y, d.x);
      float k = 0;
      for (int i = 0; i < count; ++i) {
        // The fan is split into count equal slices and each beam sits between 0.2 and 0.8 of the
        // way across its own, so the beams look uneven but keep their order. Its width is 0.12 to
        // 0.37 of a slice.
        float ai = a0 + (a1 - a0) * (i + 0.2f + 0.6f * Hash01(i, 1, seed)) / count;
        float wi = (a1 - a0) / count * (0.12f + 0.25f * Hash01(i, 2, seed));
        // Wraps the difference into -Pi..Pi, so a fan may cross the jump of atan2 at Pi, as the
        // lighthouse beam in PaintHarbour does.
        float da = std::remainder(ang - ai, 2 * Pi);
        k += std::exp(-(da * da) / (wi * wi)) * (0.5f + 0.5f * Hash01(i, 3, seed));
      }
      float fade = (1 - dist / length);
      AddLight(c, x, y, col, strength * std::min(1.f, k) * fade * fade * col.a);
    }
}

void Clouds(Canvas& c, float x0, float y0, float x1, float y1, float scale, float coverage,
            V2 light, Col lit, Col shade, float opacity, int seed) {
  float soft = (y1 - y0) * 0.25f;
  Shade(c, x0, y0, x1, y1, [=](V2 p) {
    // The noise is 2.2 times finer down than across, which stretches the clouds sideways.
    float n = Fbm(p.x * scale, p.y * scale * 2.2f, seed, 5);
    float dens = smooth(1 - coverage, 1 - coverage + 0.22f, n);
    if (dens <= 0) return Col{0, 0, 0, 0};
    float edge = smooth(y0, y0 + soft, p.y) * smooth(y1, y1 - soft, p.y);
    // The density is read again 7 units towards the light. Where it is thinner there, n - n2 is
    // positive and the cloud turns to its lit colour; where it is thicker, this spot lies in its
    // shade.
    float n2 = Fbm((p.x + light.x * 7) * scale, (p.y + light.y * 7) * scale * 2.2f, seed, 5);
    float lightness = clamp01(0.5f + (n - n2) * 5.f);
    Col col = mix(shade, lit, lightness);
    return alpha(col, dens * edge * opacity);
  });
}

void Foliage(Canvas& c, V2 at, float rx, float ry, Col dark, Col light, int seed) {
  float r = std::min(rx, ry);
  auto shape = [at, rx, ry, r, seed](V2 p) {
    // Two noises disturb the ellipse: a slow one in proportion to the smaller radius, for the
    // lumps, and a fine one of up to 1.5 units, for the leaves. The fine one doesn't scale, so
    // small bushes look rougher.
    float wob = (Fbm(p.x * 0.09f, p.y * 0.09f, seed, 3) - 0.5f) * r * 0.7f;
    float leaves = (Fbm(p.x * 0.4f, p.y * 0.4f, seed + 3, 2) - 0.5f) * 3.f;
    return SdEllipse(p, at, rx, ry) + wob + leaves;
  };
  FillBox(c, at.x - rx * 1.5f, at.y - ry * 1.5f, at.x + rx * 1.5f, at.y + ry * 1.5f, shape,
          [=](V2 p, float) {
            V2 d{(p.x - at.x) / rx, (p.y - at.y) / ry};
            float t = Fbm(p.x * 0.32f, p.y * 0.32f, seed + 7, 3);
            float l = clamp01(0.55f - 0.45f * d.x - 0.6f * d.y + (t - 0.5f) * 1.4f);
            Col col = mix(dark, light, l);
            if (t > 0.68f && l > 0.5f) col = mix(col, add(light, 0.12f), 0.6f);
            return col;
          });
}

void Flowers(Canvas& c, float x0, float y0, float x1, float y1, int count, const Col* colours,
             int colourCount, float size, int seed) {
  for (int i = 0; i < count; ++i) {
    V2 at{x0 + (x1 - x0) * Hash01(i, 1, seed), y0 + (y1 - y0) * Hash01(i, 2, seed)};
    // Flowers shrink to 0.6 of their size at the top of the box, so a bed seems to recede.
    float s = size * (0.7f + 0.6f * Hash01(i, 3, seed)) * (0.6f + 0.4f * (at.y - y0) / std::max(1.f, y1 - y0));
    Col col = colours[Hash(i, 4, seed) % colourCount];
    float turn = Hash01(i, 5, seed) * Pi;
    auto petals = [at, s, turn](V2 p) {
      V2 q = rot(p - at, turn);
      float a = std::atan2(q.y, q.x);
      // |cos(2.5 a)| peaks five times in a turn, which makes five petals, and it is 0 at both Pi
      // and -Pi, so no seam shows where atan2 jumps.
      return len(q) - s * (0.62f + 0.38f * std::fabs(std::cos(a * 2.5f)));
    };
    FillBox(c, at.x - s - 2, at.y - s - 2, at.x + s + 2, at.y + s + 2, petals, [at, s, col](V2 p, float) {
      V2 d = (p - at) * (1 / s);
      return scale(col, 0.75f + 0.35f * clamp01(0.6f - d.x * 0.5f - d.y * 0.6f));
    });
    FillBox(c, at.x - 2, at.y - 2, at.x + 2, at.y + 2,
            [at, s](V2 p) { return SdCircle(p, at, s * 0.28f); },
            [](V2, float) { return rgb(250, 210, 80); });
  }
}

void Masonry(Canvas& c, float x0, float y0, float x1, float y1, float w, float h, Col base,
             Col mortar, int seed) {
  Shade(c, x0, y0, x1, y1, [=](V2 p) {
    float row = std::floor((p.y - y0) / h);
    // Odd courses are shifted by half a block, and each course by up to 0.3 of a block more, so
    // the upright joints don't line up. With w = 46, course 1 moves by 23 plus up to 13.8.
    float off = std::fmod(row, 2.f) * w * 0.5f + Hash01((int)row, 7, seed) * w * 0.3f;
    float col = std::floor((p.x - x0 + off) / w);
    float u = (p.x - x0 + off) - col * w, v = (p.y - y0) - row * h;
    // The distance to the nearest joint. Mortar is full within 0.6 units of it and gone at 1.4,
    // whatever the block size.
    float edge = std::min(std::min(u, w - u), std::min(v, h - v));
    float tone = 0.82f + 0.3f * Hash01((int)col, (int)row, seed);
    float n = Fbm(p.x * 0.12f, p.y * 0.12f, seed + 2, 3);
    Col stone = scale(base, tone * (0.82f + 0.35f * n));
    // Bevel: lit along the top and left of each block, shaded on its far sides.
    float lit = smooth(3.f, 0.5f, std::min(u, v)) * 0.25f;
    float dark = smooth(3.f, 0.5f, std::min(w - u, h - v)) * 0.3f;
    stone = scale(stone, 1 + lit - dark);
    float m = smooth(1.4f, 0.6f, edge);
    return mix(stone, mortar, m);
  });
}

void Planks(Canvas& c, float x0, float y0, float x1, float y1, float width, Col base,
            bool upright, int seed) {
  Shade(c, x0, y0, x1, y1, [=](V2 p) {
    float along = upright ? p.y : p.x, across = upright ? p.x : p.y;
    // Planks are counted from local 0 and not from the box's edge: with width 12 and a box from
    // 446 the joints fall at 456, 468 and 480, and the first plank shows only in part.
    float idx = std::floor(across / width);
    float v = across - idx * width;
    float tone = 0.85f + 0.25f * Hash01((int)idx, 3, seed);
    float warp = Fbm(along * 0.01f, idx * 3.1f, seed, 3) * 8;
    float grain = 0.5f + 0.5f * std::sin((v + warp) * 1.7f + Fbm(along * 0.03f, idx, seed + 1, 2) * 6);
    float fine = Fbm(along * 0.3f, across * 2.f, seed + 4, 2);
    Col col = scale(base, tone * (0.8f + 0.15f * grain + 0.15f * fine));
    float gap = smooth(1.2f, 0.3f, std::min(v, width - v));
    col = scale(col, 1 - 0.6f * gap + 0.12f * smooth(2.5f, 1.2f, v));
    return col;
  });
}

void StarField(Canvas& c, float x0, float y0, float x1, float y1, int count, float brightness,
               int seed) {
  for (int i = 0; i < count; ++i) {
    V2 at{x0 + (x1 - x0) * Hash01(i, 1, seed), y0 + (y1 - y0) * Hash01(i, 2, seed)};
    // Squaring the random number makes faint stars far more common than bright ones.
    float b = brightness * (0.25f + 0.75f * std::pow(Hash01(i, 3, seed), 2.f));
    float r = 0.45f + 0.6f * Hash01(i, 4, seed);
    Col tint = mix(rgb(200, 215, 255), rgb(255, 230, 200), Hash01(i, 5, seed));
    FillBox(c, at.x - 2, at.y - 2, at.x + 3, at.y + 3, [at, r](V2 p) { return SdCircle(p, at, r); },
            [tint, b](V2, float) { return alpha(tint, b); });
    if (i % 23 == 0) {
      float l = 3 + 3 * Hash01(i, 6, seed);
      for (int k = 0; k < 2; ++k) {
        V2 d = k ? V2{0, 1} : V2{1, 0};
        FillBox(c, at.x - l - 1, at.y - l - 1, at.x + l + 1, at.y + l + 1,
                [at, d, l](V2 p) { return SdSegment(p, at - d * l, at + d * l, 0.3f); },
                [tint, b](V2, float) { return alpha(tint, b * 0.6f); });
      }
    }
  }
}

void CalmBoard(Canvas& c, float ceiling, Col rim) {
  // From here on pixels are taken as screen units, so the canvas must have scale 1 and no offset,
  // and must hold the board with 10 pixels round it.
  const float cx = BoardRect.x + BoardRect.w * 0.5f, cy = BoardRect.y + BoardRect.h * 0.5f;
  const float half = BoardRect.w * 0.5f + 4;
  auto tray = [cx, cy, half](V2 p) { return SdBox(p, {cx, cy}, {half, half}, 8); };
  int x0 = BoardRect.x - 10, y0 = BoardRect.y - 10, x1 = BoardRect.x + BoardRect.w + 10,
      y1 = BoardRect.y + BoardRect.h + 10;
  // The picture softened a little and dimmed as through smoked glass: one
  // factor for the whole tray, so its shapes keep their contrast, chosen so
  // that its brighter patches (the level over about a third of a cell, at
  // the 90th percentile) come down to the ceiling. A soft knee then takes
  // down what still stands above it.
  Canvas soft = Crop(c, x0, y0, x1 - x0, y1 - y0);
  Blur(soft, 1);
  Canvas level = soft;
  Blur(level, 8);
  std::vector<float> levels;
  for (int y = BoardRect.y; y < BoardRect.y + BoardRect.h; y += 4)
    for (int x = BoardRect.x; x < BoardRect.x + BoardRect.w; x += 4)
      levels.push_back(Luma(level.at(x - x0, y - y0)));
  // Finds the 90th percentile without a full sort, from every fourth pixel each way.
  std::nth_element(levels.begin(), levels.begin() + levels.size() * 9 / 10, levels.end());
  float high = levels[levels.size() * 9 / 10];
  // With ceiling 0.3 the target is 0.255: a scene whose 90th percentile is 0.51 is halved, and one
  // already below 0.255 is left as it is.
  float dim = high > ceiling * 0.85f ? ceiling * 0.85f / high : 1.f;
  const float knee = ceiling * 0.85f, room = ceiling - knee;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      V2 p{x + 0.5f, y + 0.5f};
      float d = tray(p);
      float inside = smooth(1.5f, -1.5f, d);
      if (inside <= 0) continue;
      Col b = scale(soft.at(x - x0, y - y0), dim);
      float l = Luma(level.at(x - x0, y - y0)) * dim;
      // Above the knee the level bends towards the ceiling without reaching it. The factor comes
      // from the blurred level and not from the pixel, so fine detail in a bright patch keeps its
      // contrast. The ceiling must be above 0, as room divides here.
      if (l > knee) b = scale(b, (knee + room * (1 - std::exp(-(l - knee) / room))) / l);
      // Recessed: a shadow falls in from the top and left edges.
      float shadowTop = std::exp(-std::max(0.f, p.y - (cy - half)) / 7.f);
      float shadowLeft = std::exp(-std::max(0.f, p.x - (cx - half)) / 7.f);
      b = scale(b, 1 - 0.55f * std::max(shadowTop, shadowLeft) * smooth(2.f, -3.f, d));
      Col& o = c.at(x, y);
      o = mix(o, {b.r, b.g, b.b, 1}, inside);
    }
  // The lip of the tray: lit on its lower and right edges.
  FillBox(c, x0, y0, x1, y1, [tray](V2 p) { return std::fabs(tray(p) - 0.8f) - 0.8f; },
          [cx, cy, rim](V2 p, float) {
            float lit = clamp01(0.5f + 0.5f * ((p.x - cx) + (p.y - cy)) / 200.f);
            return alpha(rim, rim.a * (0.3f + 0.7f * lit));
          });
}

void HudShadows(Canvas& c) {
  for (const FramePlace& place : hudPlaces) {
    if (place.frame != HudTopFrame && place.frame != HudBottomFrame) continue;
    float w = place.frame == HudTopFrame ? HudTopWidth : HudBottomWidth;
    float h = place.frame == HudTopFrame ? HudTopHeight : HudBottomHeight;
    V2 centre{place.x + w / 2 + 4, place.y + h / 2 + 6};
    auto panel = [centre, w, h](V2 p) { return SdBox(p, centre, {w / 2 - 2, h / 2 - 2}, 10); };
    Shade(c, place.x - 20, place.y - 20, place.x + w + 30, place.y + h + 30, [panel](V2 p) {
      float d = panel(p);
      // Full strength from 6 units inside the moved panel, nothing from 16 outside it. The margins
      // of the box above leave room for that reach.
      return rgb(0, 0, 0, 0.8f * smooth(16.f, -6.f, d));
    });
  }
}

void Vignette(Canvas& c, float strength) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float dx = (x + 0.5f) / c.w - 0.5f, dy = (y + 0.5f) / c.h - 0.5f;
      // The centre keeps its light, the middle of an edge loses about half of strength, and the
      // corners lose the whole of it.
      float k = 1 - strength * std::pow(clamp01((dx * dx + dy * dy) * 2.6f), 1.6f);
      Col& p = c.at(x, y);
      p.r = clamp01(p.r) * k;
      p.g = clamp01(p.g) * k;
      p.b = clamp01(p.b) * k;
    }
}

void Grain(Canvas& c, float amount, int seed) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // One offset for the three channels changes brightness and not hue. It lies within half of
      // amount either way and isn't clamped here.
      float g = (Hash01(x, y, seed) - 0.5f) * amount;
      Col& p = c.at(x, y);
      p.r += g;
      p.g += g;
      p.b += g;
    }
}

}  // namespace art
