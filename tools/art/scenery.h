// Painting whole scenes: shading in local units over a box, light and
// glows, foliage, stonework and the calm tray the board stands on. The
// world backgrounds and the world icons are painted with these.
#pragma once

#include "art.h"

namespace art {

// The pixels of canvas c that cover the local box [x0, x1) x [y0, y1).
struct PixelBox {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
PixelBox LocalBox(const Canvas& c, float x0, float y0, float x1, float y1);

// Paints paint(local point), a straight colour with alpha, over every pixel
// of the local box.
template <class Paint>
void Shade(Canvas& c, float x0, float y0, float x1, float y1, Paint paint) {
  PixelBox b = LocalBox(c, x0, y0, x1, y1);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      V2 p{(x + 0.5f - c.ox) / c.s, (y + 0.5f - c.oy) / c.s};
      Blend(c, x, y, paint(p), 1.f);
    }
}
// Fills a shape, visiting only the pixels of the local box.
template <class Shape, class Paint>
void FillBox(Canvas& c, float x0, float y0, float x1, float y1, Shape sdf, Paint paint) {
  PixelBox b = LocalBox(c, x0, y0, x1, y1);
  if (!b.Empty()) Fill(c, sdf, paint, b.x0, b.y0, b.x1, b.y1);
}

// Three colour stops at 0, 0.5 and 1.
Col Gradient(float t, Col a, Col b, Col c);
// Luminance of a straight colour, 0..1.
inline float Luma(Col c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// A height line along x in 0..1, for hills, cliffs and cloud banks.
float Ridge(float x, int seed, float frequency, int octaves = 4);

// Light added over a soft disc: col times strength at the centre, falling
// off over radius (local units).
void Glow(Canvas& c, V2 at, float radius, Col col, float strength);
// Beams fanning out from a point between two angles (radians, 0 = right,
// growing clockwise), fading over length.
void Beams(Canvas& c, V2 from, float a0, float a1, int count, float length, Col col,
           float strength, int seed);
// Soft clouds over a band of sky, lit from the direction light points to: coverage
// from 0 (none) to 1 (overcast); lit and shade are their two colours.
void Clouds(Canvas& c, float x0, float y0, float x1, float y1, float scale, float coverage,
            V2 light, Col lit, Col shade, float opacity, int seed);
// A leafy bush or tree crown, lit from the upper left.
void Foliage(Canvas& c, V2 at, float rx, float ry, Col dark, Col light, int seed);
// Flowers dotted over a box: each a few petals round a centre.
void Flowers(Canvas& c, float x0, float y0, float x1, float y1, int count, const Col* colours,
             int colourCount, float size, int seed);
// Ashlar: stone blocks of a wall over a box (course height h, block
// length w), tinted base, mortar darker, lit from the upper left.
void Masonry(Canvas& c, float x0, float y0, float x1, float y1, float w, float h, Col base,
             Col mortar, int seed);
// Planks of wood running along x (vertical planks when upright).
void Planks(Canvas& c, float x0, float y0, float x1, float y1, float width, Col base,
            bool upright, int seed);
// Stars scattered over a box, fainter where dim() of their place is low.
void StarField(Canvas& c, float x0, float y0, float x1, float y1, int count, float brightness,
               int seed);

// The board's tray: under the board the scene is softened and held dark so
// every block reads on it (its brightest patch kept near ceiling, a
// luminance 0..1), and a recessed edge frames it.
void CalmBoard(Canvas& c, float ceiling, Col rim);
// The soft shadows the HUD's panels cast on the scene, so they stand out.
void HudShadows(Canvas& c);
// Darkens the corners a little (and brings over-bright light back into range).
void Vignette(Canvas& c, float strength);
// Fine grain, so the 16-bit display dithers soft gradients smoothly.
void Grain(Canvas& c, float amount, int seed);

// The eight world scenes, painted in screen units at the canvas's own
// transform (so an icon can show a corner of one); the board's tray is left
// to CalmBoard.
void PaintTraining(Canvas& c);
void PaintGarden(Canvas& c);
void PaintQuarry(Canvas& c);
void PaintHarbour(Canvas& c);
void PaintObservatory(Canvas& c);
void PaintVault(Canvas& c);
void PaintCitadel(Canvas& c);
void PaintWorkshop(Canvas& c);

}  // namespace art
