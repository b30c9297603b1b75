// Shared pieces drawn on several sheets: the marble, the gems, the pointer.
#include <cmath>

#include "art.h"

namespace art {

void DrawMarble(Canvas& c, V2 at, float r, float roll) {
  // Dark rim first so the marble reads on any block.
  Fill(c, [at, r](V2 p) { return SdCircle(p, at, r + 0.9f); },
       [](V2, float) { return rgb(8, 16, 36); });
  const float ca = std::cos(roll), sa = std::sin(roll);
  Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); }, [at, r, ca, sa](V2 p, float) {
    float dx = (p.x - at.x) / r, dy = (p.y - at.y) / r;
    float z = std::sqrt(std::max(0.f, 1 - dx * dx - dy * dy));
    // Turn the surface point with the roll (about a slightly tilted
    // horizontal axis, so the marble rolls toward the viewer's lower right).
    float ty = dy * ca - z * sa, tz = dy * sa + z * ca, tx = dx;
    float u = tx * 0.94f + ty * 0.34f, v = -tx * 0.34f + ty * 0.94f;
    // The glass: deep blue, lighter toward the rim.
    float fres = std::pow(1 - z, 2.f);
    Col col = mix(rgb(20, 70, 150), rgb(90, 180, 240), 0.35f + 0.5f * fres);
    // A ribbon of white and turquoise wound inside the glass.
    float wave = v + 0.28f * std::sin(3.f * std::atan2(tz, u));
    float band = std::fabs(wave);
    if (band < 0.26f) {
      float k = smooth(0.26f, 0.18f, band);
      Col ribbon = band < 0.09f ? rgb(245, 250, 255) : rgb(60, 220, 210);
      float depth = 0.55f + 0.45f * clamp01(tz + 0.3f);
      col = mix(col, scale(ribbon, depth), k * (tz > -0.2f ? 1.f : 0.4f));
    }
    // Light: diffuse from the upper left, a sharp highlight, a caustic glow.
    float l = clamp01(-0.5f * dx - 0.6f * dy + 0.62f * z);
    col = scale(col, 0.45f + 0.75f * l);
    float hx = dx + 0.38f, hy = dy + 0.42f;
    float shine = std::exp(-(hx * hx + hy * hy) * 38.f);
    float caus = std::exp(-((dx - 0.45f) * (dx - 0.45f) + (dy - 0.5f) * (dy - 0.5f)) * 12.f);
    col = add(col, shine * 0.95f);
    col = mix(col, rgb(170, 240, 255), caus * 0.35f);
    return col;
  });
}

void DrawGem(Canvas& c, V2 at, float r, Col base, Col light, int cut, float phase) {
  // cut 0: round brilliant; 1: emerald step cut; 2: oval; 3: square;
  // 4: trillion (three-sided); 5: hexagon; 6: marquise (long, pointed).
  const int sides[7] = {8, 8, 8, 4, 3, 6, 6};
  const float turns[7] = {0, Pi / 8, 0, Pi / 4, -Pi / 2, 0, -Pi / 2};
  int n = sides[cut];
  float sx = cut == 2 ? 0.78f : (cut == 6 ? 0.62f : 1.f), sy = 1.f;
  float rot0 = turns[cut];
  auto toGem = [at, sx, sy](V2 p) { return V2{(p.x - at.x) / sx, (p.y - at.y) / sy}; };
  V2 outer[8], inner[8];
  for (int i = 0; i < n; ++i) {
    float a = rot0 + i * 2 * Pi / n;
    float ro = r, ri = r * (cut == 1 ? 0.62f : 0.5f);
    if (cut == 1) {
      // Emerald: a long octagon.
      ro = r * (i % 2 ? 1.0f : 0.93f);
    }
    outer[i] = {std::cos(a) * ro * (cut == 1 ? 0.82f : 1.f), std::sin(a) * ro};
    float twist = cut == 0 || cut == 2 || cut == 5 ? Pi / n : 0;
    inner[i] = {std::cos(a + twist) * ri * (cut == 1 ? 0.8f : 1.f), std::sin(a + twist) * ri};
  }
  auto shape = [toGem, outer, n](V2 p) { return SdPolygon(toGem(p), outer, n); };
  // Dark girdle outline.
  Fill(c, [shape](V2 p) { return shape(p) - 1.0f; }, [](V2, float) { return rgb(10, 14, 24); });
  Fill(c, shape, [toGem, inner, n, base, light, phase, r](V2 p, float) {
    V2 q = toGem(p);
    float ang = std::atan2(q.y, q.x);
    float rr = len(q) / r;
    bool table = SdPolygon(q, inner, n) < 0;
    int facet;
    if (table) facet = -1;
    else {
      float t = (ang + 2 * Pi) / (2 * Pi) * n * 2;
      facet = (int)std::floor(t) % (n * 2);
    }
    float b;
    if (facet < 0) {
      // The table shows the pavilion below it: light and dark wedges that
      // turn as the light goes round.
      float wedge = std::cos(n * 0.5f * ang - 2 * Pi * phase);
      b = 0.6f + 0.2f * std::cos(2 * Pi * phase) + 0.25f * wedge * clamp01(rr * 2.5f) - 0.1f * rr;
    } else {
      float fa = (facet + 0.5f) * Pi / n;
      b = 0.5f + 0.5f * std::cos(fa * 2 - 2 * Pi * phase * 2);
      b = 0.25f + 0.75f * b * (0.6f + 0.4f * Hash01(facet, 1, 77));
      b *= 0.8f + 0.4f * clamp01(-std::sin(ang + 0.8f));
    }
    Col col = mix(scale(base, 0.35f), base, clamp01(b * 1.4f));
    col = mix(col, light, clamp01(b - 0.55f) * 1.8f);
    return col;
  });
  // Facet edges: thin light lines from the table corners to the girdle.
  for (int i = 0; i < n; ++i) {
    V2 a = inner[i], b = outer[i], b2 = outer[(i + 1) % n];
    auto line = [toGem, a, b](V2 p) { return SdSegment(toGem(p), a, b, 0.25f); };
    auto line2 = [toGem, a, b2](V2 p) { return SdSegment(toGem(p), a, b2, 0.25f); };
    Fill(c, line, [light](V2, float) { return alpha(light, 0.35f); });
    Fill(c, line2, [light](V2, float) { return alpha(light, 0.25f); });
  }
  // A glint that travels once around per cycle.
  float ga = 2 * Pi * phase - 2.3f;
  float gs = 0.5f + 0.5f * std::cos(2 * Pi * phase);
  V2 g = at + V2{std::cos(ga) * r * 0.45f * sx, std::sin(ga) * r * 0.45f};
  float l = r * (0.25f + 0.3f * gs);
  Fill(c, [g, l](V2 p) { return Union(SdSegment(p, g - V2{l, 0}, g + V2{l, 0}, 0.55f),
                                      SdSegment(p, g - V2{0, l}, g + V2{0, l}, 0.55f)); },
       [](V2, float) { return rgb(255, 255, 255, 0.9f); });
  Fill(c, [g](V2 p) { return SdCircle(p, g, 1.3f); },
       [](V2, float) { return rgb(255, 255, 255); });
}

Canvas PointerFrame(int f) {
  Canvas c = MakeCanvas(PointerSize, PointerSize);
  // The tip of the arrow sits at the hot spot (5, 5).
  const float hx = PointerHotX + 0.5f, hy = PointerHotY + 0.5f;
  V2 pts[7] = {{hx, hy},           {hx, hy + 19},      {hx + 4.6f, hy + 14.6f},
               {hx + 8.2f, hy + 22}, {hx + 11.4f, hy + 20.4f}, {hx + 7.9f, hy + 13.2f},
               {hx + 14.2f, hy + 13.2f}};
  auto shape = [pts](V2 p) { return SdPolygon(p, pts, 7); };
  // Soft dark shadow and outline.
  Fill(c, [shape](V2 p) { return shape(p - V2{1.5f, 1.8f}) - 0.6f; },
       [](V2, float) { return rgb(0, 0, 0, 0.55f); });
  Fill(c, [shape](V2 p) { return shape(p) - 1.3f; }, [](V2, float) { return pal::ink; });
  float ph = f / 16.f;
  Fill(c, shape, [shape, ph, hx, hy](V2 p, float) {
    // A band of light runs down the arrow once per cycle.
    float along = ((p.x - hx) * 0.45f + (p.y - hy)) / 24.f;
    float d = along - (ph * 1.6f - 0.3f);
    float band = std::exp(-d * d * 60.f);
    float light = BevelLight(shape, p, 2.5f, 1.2f);
    Col col = mix(pal::goldLight, pal::gold, clamp01(along));
    col = scale(col, 0.7f + 0.3f * light);
    return mix(col, rgb(255, 255, 255), band * 0.85f);
  });
  return c;
}

}  // namespace art
