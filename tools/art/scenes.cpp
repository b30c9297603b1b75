// The worlds' scenes, each painted across the whole screen: its sky and
// light, its ground and the things that tell the world at a glance. Under
// the board every scene holds something dark of its own (a slate, a pond,
// the quarry's pit, the sea at dusk, the night, an alcove, storm clouds, a
// blueprint), which the calm tray then keeps quiet.
#include <cmath>

#include "scenery.h"

namespace art {

namespace {

// The tray's frame, just outside it: x 222..634, y 34..446 holds it.
constexpr float TrayLeft = 232, TrayTop = 44, TrayRight = 624, TrayBottom = 436;
// The centre and half-width of the square that TrayLeft, TrayTop, TrayRight and TrayBottom
// describe: 232 + 196 = 428 and 44 + 196 = 240. They are written out separately, so a change to
// one set must be made in the other. CalmBoard takes its tray from BoardRect, half its width plus
// 4, and must agree as well, or the painted frame and the calmed area come apart.
const V2 trayCentre{428, 240};
constexpr float trayHalf = 196;

// Distance to the tray widened by grow on each side: below 0 inside it, above 0 outside.
float TrayShape(V2 p, float grow, float radius) {
  return SdBox(p, trayCentre, {trayHalf + grow, trayHalf + grow}, radius);
}

// A bevelled frame round the tray, width w, painted by paint(p, light).
template <class Paint>
void TrayFrame(Canvas& c, float w, float radius, Paint paint) {
  // The tray is cut out of a larger copy of itself. The outer corners get radius + w, so the band
  // stays w wide round the corners too. The opening is left untouched, so whatever was painted
  // under the board before the frame stays visible.
  auto frame = [w, radius](V2 p) { return Cut(TrayShape(p, w, radius + w), TrayShape(p, 0, radius)); };
  FillBox(c, TrayLeft - w - 2, TrayTop - w - 2, TrayRight + w + 2, TrayBottom + w + 2, frame,
          [frame, w, paint](V2 p, float) { return paint(p, BevelLight(frame, p, w * 0.45f, 1.2f)); });
}


// A sky: a gradient of three colours down to y1, a sun's wide glow on it.
void Sky(Canvas& c, float y1, Col top, Col middle, Col low, V2 sun, float glowRadius, Col glow, float strength) {
  // Only the rows down to y1 are painted, while the glow may spill below them. The scene has to
  // cover the rest itself with ground, a wall or water.
  Shade(c, 0, 0, 640, y1, [y1, top, middle, low](V2 p) { return Gradient(p.y / y1, top, middle, low); });
  Glow(c, sun, glowRadius, glow, strength);
}

// A shape lit from the upper left, from dark to light.
template <class Shape>
void Solid(Canvas& c, float x0, float y0, float x1, float y1, Shape shape, Col dark, Col light,
           float bevel = 2.f) {
  // BevelLight is halved before the mix, so a light of 1 gives the colour midway between dark and
  // light, and 2 or more gives light itself. The box must hold the whole shape, since FillBox
  // visits nothing outside it and would cut it off straight.
  FillBox(c, x0, y0, x1, y1, shape, [shape, dark, light, bevel](V2 p, float) {
    return mix(dark, light, clamp01(0.5f * BevelLight(shape, p, bevel, 1.2f)));
  });
}

// A soft shadow under a shape, offset down and right.
template <class Shape>
void ShadowOf(Canvas& c, float x0, float y0, float x1, float y1, Shape shape, V2 offset, float soft,
              float strength) {
  // Call this before painting the shape, since the shadow also lies under it. The shape is grown
  // by soft and the opacity climbs over 2 * soft inwards from the grown edge: 0 there, half on the
  // moved shape's own outline, full at soft inside it. The box is widened only to the right and
  // down, so the offset should point that way and be about as large as soft, unless the caller's
  // box has room to spare.
  FillBox(c, x0, y0, x1 + offset.x + soft, y1 + offset.y + soft,
          [shape, offset, soft](V2 p) { return shape(p - offset) - soft; },
          [soft, strength](V2, float d) { return rgb(0, 0, 0, strength * clamp01(-d / (2 * soft))); });
}

// An archery target of radius r, two arrows in it.
void Target(Canvas& c, V2 at, float r, int seed) {
  ShadowOf(c, at.x - r, at.y - r, at.x + r, at.y + r, [at, r](V2 p) { return SdCircle(p, at, r); },
           {3, 4}, 3, 0.35f);
  const Col rings[5] = {rgb(246, 244, 236), rgb(40, 44, 56), rgb(60, 130, 220), rgb(226, 52, 52),
                        rgb(252, 210, 60)};
  // The discs are painted from the largest to the smallest, each over the middle of the last, so
  // every ring is what the next disc leaves uncovered. For r = 21 the radii are about 21, 17, 13,
  // 9 and 5.
  for (int k = 0; k < 5; ++k) {
    float rr = r * (1 - k * 0.19f);
    Col col = rings[k];
    FillBox(c, at.x - r, at.y - r, at.x + r, at.y + r, [at, rr](V2 p) { return SdCircle(p, at, rr); },
            [at, r, col](V2 p, float) {
              // The light is measured against the full radius r and not against the ring's own, so
              // it runs across the five discs as over one flat face.
              V2 d = (p - at) * (1 / r);
              return scale(col, 0.82f + 0.25f * clamp01(0.5f - d.x * 0.6f - d.y * 0.7f));
            });
  }
  for (int k = 0; k < 2; ++k) {
    // An arrow strikes within 0.35 r of the centre on each axis, which keeps it on the target.
    V2 hit = at + V2{(Hash01(k, 1, seed) - 0.5f) * r * 0.7f, (Hash01(k, 2, seed) - 0.5f) * r * 0.7f};
    V2 dir{0.75f, -0.35f - 0.3f * k};
    V2 tail = hit + dir * (r * 0.9f);
    // The box takes its left and bottom from the hit and its right and top from the tail, so it
    // relies on dir pointing right and up. With another direction it would turn inside out and no
    // shaft would be drawn.
    FillBox(c, hit.x - 2, tail.y - 6, tail.x + 6, hit.y + 2,
            [hit, tail](V2 p) { return SdSegment(p, hit, tail, 0.9f); },
            [](V2, float) { return rgb(120, 80, 40); });
    for (int f = -1; f <= 1; f += 2)
      FillBox(c, tail.x - 8, tail.y - 8, tail.x + 8, tail.y + 8,
              [tail, dir, f](V2 p) {
                // f is -1 and then 1, which puts one feather on each side of the shaft.
                V2 n{-dir.y * f, dir.x * f};
                V2 a = tail - dir * 5, b = tail + n * 3.5f + dir * 0.5f;
                return SdSegment(p, a, b, 1.f);
              },
              [k](V2, float) { return k ? rgb(240, 240, 250) : rgb(250, 90, 60); });
  }
}

// A wooden crate, w x h, its top-left at (x, y).
void Crate(Canvas& c, float x, float y, float w, float h, Col wood, int seed) {
  auto box = [x, y, w, h](V2 p) { return SdBox(p, {x + w / 2, y + h / 2}, {w / 2, h / 2}, 1.f); };
  ShadowOf(c, x, y, x + w, y + h, box, {4, 3}, 3, 0.4f);
  // Three boards, each a third of the height. Planks counts from local 0, so the joints fall
  // evenly in the crate only when y is a multiple of h / 3, as with y = 450 and h = 30.
  Planks(c, x, y, x + w, y + h, h / 3.f, wood, false, seed);
  // Frame and a cross brace.
  auto frame = [x, y, w, h](V2 p) {
    float outer = SdBox(p, {x + w / 2, y + h / 2}, {w / 2, h / 2});
    float inner = SdBox(p, {x + w / 2, y + h / 2}, {w / 2 - 3.f, h / 2 - 3.f});
    float brace = SdSegment(p, {x + 3, y + h - 3}, {x + w - 3, y + 3}, 1.6f);
    // The brace has round ends that would stick out at the corners; cutting it to the outer box
    // keeps it within the crate.
    return Union(Cut(outer, inner), Inter(brace, outer));
  };
  Solid(c, x - 1, y - 1, x + w + 1, y + h + 1, frame, scale(wood, 0.45f), scale(wood, 1.25f), 1.5f);
}

// A toothed wheel, turned by angle: teeth round a solid web pierced by a
// ring of holes, and the axle hole.
void Gear(Canvas& c, V2 at, float r, int teeth, float angle, Col dark, Col light) {
  auto gear = [at, r, teeth, angle](V2 p) {
    V2 d = p - at;
    // Taking angle off here turns the teeth, and the holes below add the same angle, so the wheel
    // turns as one piece.
    float a = std::atan2(d.y, d.x) - angle;
    // The cosine swings once per tooth. Squeezing it between -0.3 and 0.3 gives flat tops and gaps
    // with short flanks in place of a wave. The number of teeth must be whole, or the outline
    // would break where atan2 jumps.
    float tooth = smooth(-0.3f, 0.3f, std::cos(a * teeth));
    float body = len(d) - (r + r * 0.16f * tooth);
    float holes = SdCircle(p, at, r * 0.2f);
    for (int k = 0; k < 5; ++k) {
      V2 u{std::cos(angle + k * 2 * Pi / 5), std::sin(angle + k * 2 * Pi / 5)};
      // The five holes span 0.39 r to 0.71 r from the centre, clear of the axle hole at 0.2 r and
      // of the teeth, which start at r.
      holes = std::min(holes, SdCircle(p, at + u * (r * 0.55f), r * 0.16f));
    }
    return Cut(body, holes);
  };
  // The teeth reach 1.16 r, so 1.25 r holds the wheel with a little to spare.
  float box = r * 1.25f;
  ShadowOf(c, at.x - box, at.y - box, at.x + box, at.y + box, gear, {3, 4}, 2.5f, 0.45f);
  FillBox(c, at.x - box, at.y - box, at.x + box, at.y + box, gear, [gear, at, r, dark, light](V2 p, float) {
    float l = clamp01(0.5f * BevelLight(gear, p, 2.f, 1.2f));
    // A raised rim inside the teeth.
    float ring = std::fabs(len(p - at) - r * 0.86f) < r * 0.05f ? 0.8f : 1.f;
    return scale(mix(dark, light, l), ring);
  });
}

// A lattice girder from a to b, depth deep across it.
void Lattice(Canvas& c, V2 a, V2 b, float deep, float bar, Col col) {
  V2 d = b - a;
  float l = len(d);
  // n is u turned a quarter, and the second chord lies deep along it. A girder drawn from left to
  // right has it below, one drawn upwards has it on the right, so swapping a and b moves the
  // girder to the other side. a and b must differ, since the length divides.
  V2 u = d * (1 / l), n{-u.y, u.x};
  V2 a2 = a + n * deep, b2 = b + n * deep;
  // As many whole bays as fit, so that they come out about square: 458 units at a depth of 15 give
  // 30 bays. A girder shorter than its depth still gets one.
  int bays = std::max(1, (int)(l / deep));
  auto girder = [=](V2 p) {
    float s = Union(SdSegment(p, a, b, bar), SdSegment(p, a2, b2, bar));
    for (int k = 0; k < bays; ++k) {
      // Even bays run their diagonal from the near end of the first chord to the far end of the
      // second, odd bays from the second back to the first. Each diagonal thus starts where the
      // last one stopped, in one zigzag along the girder.
      V2 p0 = a + u * (l * k / bays), p1 = a + u * (l * (k + 1) / bays);
      V2 top = (k % 2 ? p0 : p1) + n * deep;
      s = Union(s, SdSegment(p, k % 2 ? p1 : p0, top, bar * 0.7f));
      s = Union(s, SdSegment(p, p0, p0 + n * deep, bar * 0.6f));
    }
    return s;
  };
  // The box is taken from the ends of both chords, so it holds the girder in whatever direction it
  // runs.
  float x0 = std::min(std::min(a.x, b.x), std::min(a2.x, b2.x)) - bar - 1;
  float x1 = std::max(std::max(a.x, b.x), std::max(a2.x, b2.x)) + bar + 1;
  float y0 = std::min(std::min(a.y, b.y), std::min(a2.y, b2.y)) - bar - 1;
  float y1 = std::max(std::max(a.y, b.y), std::max(a2.y, b2.y)) + bar + 1;
  FillBox(c, x0, y0, x1, y1, girder, [col](V2, float) { return col; });
}

// A forked bolt of lightning from a down to b, with its glow.
void Lightning(Canvas& c, V2 a, V2 b, float width, int seed) {
  V2 pts[33];
  pts[0] = a;
  pts[32] = b;
  // Midpoint displacement, from coarse to fine: first point 16, then 8 and 24, then 4, 12, 20 and
  // 28, down to the odd ones. Each pass reads neighbours that the passes before it have set, so
  // the order of the steps can't be changed.
  for (int step = 16; step >= 1; step /= 2)
    for (int i = step; i < 32; i += 2 * step) {
      V2 m = (pts[i - step] + pts[i + step]) * 0.5f;
      V2 d = pts[i + step] - pts[i - step];
      V2 n{-d.y, d.x};
      // n is as long as the piece being split, so the midpoint moves sideways by up to 0.275 of
      // that length. Long pieces make the big bends and short ones the small jags.
      m = m + n * ((Hash01(i, step, seed) - 0.5f) * 0.55f);
      pts[i] = m;
    }
  float x0 = std::min(a.x, b.x) - 40, x1 = std::max(a.x, b.x) + 40;
  Glow(c, (a + b) * 0.5f, len(b - a) * 0.7f, rgb(170, 150, 255), 0.35f);
  for (int i = 0; i < 32; ++i) {
    V2 p0 = pts[i], p1 = pts[i + 1];
    // The bolt thins on its way down, from the full width to a little under a quarter of it at the
    // last piece.
    float w = width * (1 - i / 40.f);
    // The halo, 2.5 times as wide as the core, goes down first so that the core of the same piece
    // stays bright on top of it.
    FillBox(c, x0, std::min(p0.y, p1.y) - 8, x1, std::max(p0.y, p1.y) + 8,
            [p0, p1, w](V2 p) { return SdSegment(p, p0, p1, w * 2.5f); },
            [](V2, float d) { return rgb(190, 170, 255, 0.25f * clamp01(-d / 3)); });
    FillBox(c, x0, std::min(p0.y, p1.y) - 4, x1, std::max(p0.y, p1.y) + 4,
            [p0, p1, w](V2 p) { return SdSegment(p, p0, p1, w); },
            [](V2, float) { return rgb(250, 248, 255); });
  }
  // A fork from a third of the way down.
  if (seed % 2 == 0) return;
  // Point 10 of 32. The fork covers 0.35 of the bolt's run and is pushed right by a quarter of its
  // height.
  V2 f0 = pts[10], f1 = f0 + (b - a) * 0.35f + V2{(b.y - a.y) * 0.25f, 0};
  // Only an odd seed gets here, and the fork is given the even one after it, so it returns before
  // forking again and the recursion ends at one level. Of the bolts in PaintCitadel, with seeds
  // 609, 610 and 612, only the first has a fork.
  Lightning(c, f0, f1, width * 0.6f, seed + 1);
}

// A torch in a wall bracket with its flame and the light it throws.
void Torch(Canvas& c, V2 at, float size) {
  // Two glows, a wide orange one and a tight yellow one, centred on the flame. Glow adds to what
  // is there, so the wall behind must already be painted. The parts are measured in size, with at
  // close to the rim of the cup.
  Glow(c, at + V2{0, -size * 1.2f}, size * 11, rgb(255, 150, 60), 0.45f);
  Glow(c, at + V2{0, -size * 1.2f}, size * 4, rgb(255, 200, 110), 0.45f);
  auto bracket = [at, size](V2 p) {
    return Union(SdBox(p, at + V2{0, size * 1.6f}, {size * 0.5f, size * 0.25f}, 0.5f),
                 SdSegment(p, at + V2{0, size * 1.6f}, at + V2{0, size * 0.6f}, size * 0.12f));
  };
  Solid(c, at.x - size, at.y, at.x + size, at.y + size * 2, bracket, rgb(30, 24, 20), rgb(110, 96, 80), 1);
  V2 cup[4] = {at + V2{-size * 0.45f, -size * 0.2f}, at + V2{size * 0.45f, -size * 0.2f},
               at + V2{size * 0.2f, size * 0.8f}, at + V2{-size * 0.2f, size * 0.8f}};
  Solid(c, at.x - size, at.y - size, at.x + size, at.y + size,
        [cup](V2 p) { return SdPolygon(p, cup, 4); }, rgb(50, 34, 24), rgb(150, 110, 70), 1);
  auto flame = [at, size](V2 p) {
    // The flame's own units: one is size, y grows downwards and 0 lies 0.4 of size above at. The
    // width starts from nothing at y = -1.8, swells with a square root to 0.55 and closes again
    // below y = 1/3. The sine bends the middle line, so the flame leans one way and then the
    // other.
    V2 q = (p - (at + V2{0, -size * 0.4f})) * (1 / size);
    float w = 0.55f * std::sqrt(clamp01((q.y + 1.8f) / 1.8f)) * clamp01(1 - q.y * 1.5f + 0.5f);
    return (std::fabs(q.x + 0.12f * std::sin(q.y * 4)) - w) * size;
  };
  FillBox(c, at.x - size, at.y - size * 2.6f, at.x + size, at.y + size * 0.4f, flame, [at, size](V2 p, float) {
    // Reaches 1 exactly at the tip, 0.4 + 1.8 = 2.2 sizes above at, so the colours run from pale
    // at the cup to a thinner red at the point.
    float t = clamp01((at.y - p.y) / (size * 2.2f));
    return Gradient(t, rgb(255, 250, 200), rgb(255, 180, 60), rgb(230, 80, 30, 0.8f));
  });
}

}  // namespace

// ---- Training: a bright practice hall, a slate for the board ----------------
void PaintTraining(Canvas& c) {
  // Layers go from back to front, and a later one covers what lies under it: the wall, the windows
  // and their light, the targets, the slate with its chalk, the frame, then the floor over the
  // foot of the wall. Small offsets from seed keep the parts from sharing the same noise; a new
  // seed changes the random details but not the layout.
  const int seed = 91;
  // The hall's wall: pale panels under high windows, a blue dado below.
  Shade(c, 0, 0, 640, 480, [seed](V2 p) {
    // A dark seam 2.4 units wide every 80, at x = 40, 120 and so on. The 1000 only keeps the
    // argument of fmod above 0, where its remainder would otherwise change sign.
    float seam = std::fabs(std::fmod(p.x + 1000, 80.f) - 40) > 38.8f ? 0.8f : 1.f;
    float n = Fbm(p.x * 0.01f, p.y * 0.02f, seed, 3);
    Col wall = mix(rgb(214, 226, 240), rgb(176, 196, 222), clamp01(p.y / 330));
    if (p.y > 330) wall = mix(rgb(70, 106, 160), rgb(52, 80, 128), clamp01((p.y - 330) / 110));
    // Must come after the dado, because the rail from 324 to 334 lies over both the wall and the
    // top of the dado.
    if (p.y > 324 && p.y < 334) wall = p.y < 328 ? rgb(240, 246, 252) : rgb(120, 140, 170);
    return scale(wall, seam * (0.94f + 0.1f * n));
  });
  // High windows along the top, clean blue light falling through them.
  for (int i = 0; i < 6; ++i) {
    // Six windows 80 wide at a pitch of 110; the last starts at 564 and runs off the right edge.
    float x = 14 + i * 110;
    auto win = [x](V2 p) { return SdBox(p, {x + 40, 14}, {40, 22}, 2); };
    // The window grown by 3 is filled as the frame, and the glass then covers its middle, leaving
    // a border 3 wide.
    Solid(c, x - 6, -10, x + 86, 42, [win](V2 p) { return win(p) - 3; }, rgb(120, 140, 170),
          rgb(250, 252, 255), 2);
    Shade(c, x, -8, x + 80, 36, [x, win, seed, i](V2 p) {
      // Shade visits the whole box, so points outside the rounded pane are given zero alpha to
      // leave the frame as it is.
      if (win(p) > 0) return Col{0, 0, 0, 0};
      float mullion = std::fabs(p.x - x - 40) < 1.2f || std::fabs(p.y - 14) < 1.f ? 1.f : 0.f;
      Col glass = mix(rgb(236, 246, 255), rgb(150, 200, 250), clamp01((p.y + 8) / 44));
      glass = add(glass, 0.1f * Fbm(p.x * 0.05f + i, p.y * 0.05f, seed + 2, 2));
      return mullion > 0 ? rgb(150, 170, 200) : glass;
    });
    // Angles grow clockwise from the right, so half of Pi is straight down and this fan leans from
    // there to the lower left.
    Beams(c, {x + 40, 0}, Pi * 0.52f, Pi * 0.68f, 3, 520, rgb(160, 210, 255), 0.22f, seed + i);
  }
  // Targets on the wall, where the panels and the board leave it free.
  Target(c, {110, 229}, 21, seed + 1);
  Target(c, {213, 126}, 15, seed + 2);
  Target(c, {213, 392}, 15, seed + 3);
  // Chalk lines on the wall: a tally and a scribbled arrow.
  for (int k = 0; k < 5; ++k) {
    float x = 200 + k * 5.f;
    V2 a{x, 230}, b = k < 4 ? V2{x + 1, 248} : V2{196, 246};
    // Four strokes stand side by side, and the fifth is laid slanting across them from (222, 232)
    // to (196, 246).
    if (k == 4) a = {222, 232};
    FillBox(c, 190, 224, 232, 254, [a, b](V2 p) { return SdSegment(p, a, b, 0.8f); },
            [](V2, float) { return rgb(250, 252, 255, 0.8f); });
  }
  // The slate: deep green-black, faint chalk of lessons rubbed out.
  Shade(c, TrayLeft - 4, TrayTop - 4, TrayRight + 4, TrayBottom + 4, [seed](V2 p) {
    float smear = Fbm(p.x * 0.012f, p.y * 0.03f, seed + 5, 4);
    float rub = Fbm(p.x * 0.05f, p.y * 0.01f, seed + 6, 3);
    Col slate = mix(rgb(16, 30, 28), rgb(40, 58, 56), smear * 0.6f + rub * 0.3f);
    float grid = (std::fabs(std::fmod(p.x - 236 + 480, 48.f) - 24) > 23.2f ||
                  std::fabs(std::fmod(p.y - 48 + 480, 48.f) - 24) > 23.2f) ? 0.12f : 0.f;
    return mix(slate, rgb(220, 230, 230), grid);
  });
  // The shape is a template parameter in effect, so each chalk mark passes its own distance
  // function and its own box. The dust flickers in cells of about 0.6 units between 0.6 and 1, so
  // a mark with a = 0.35 ends up between 0.34 and 0.56 opaque.
  auto chalk = [&c](auto shape, float x0, float y0, float x1, float y1, float a) {
    FillBox(c, x0, y0, x1, y1, shape, [a](V2 p, float) {
      float dust = 0.6f + 0.4f * Hash01((int)(p.x * 1.7f), (int)(p.y * 1.7f), 5);
      return rgb(230, 236, 236, a * dust * 1.6f);
    });
  };
  // A route drawn in dashes, circles and crosses, an arrow, a star.
  for (int k = 0; k < 14; ++k) {
    // A dash starts every 1/14, about 0.071, and lasts 0.04, so a little over half of the route is
    // drawn.
    float t0 = k / 14.f, t1 = t0 + 0.04f;
    auto route = [](float t) { return V2{280 + 300 * t, 110 + 230 * t + 60 * std::sin(t * 6)}; };
    V2 a = route(t0), b = route(t1);
    chalk([a, b](V2 p) { return SdSegment(p, a, b, 1.1f); }, 260, 80, 600, 420, 0.35f);
  }
  // Taking the absolute distance and then the half-thickness off turns a filled disc into a ring,
  // 2.4 units wide. The star below and the blueprint in PaintWorkshop are outlined in the same
  // way.
  chalk([](V2 p) { return std::fabs(SdCircle(p, {300, 120}, 18)) - 1.2f; }, 270, 90, 330, 150, 0.35f);
  chalk([](V2 p) {
    return Union(SdSegment(p, {540, 330}, {566, 356}, 1.2f), SdSegment(p, {566, 330}, {540, 356}, 1.2f));
  }, 530, 320, 580, 370, 0.35f);
  chalk([](V2 p) {
    return Union(Union(SdSegment(p, {300, 380}, {380, 380}, 1.2f), SdSegment(p, {380, 380}, {368, 372}, 1.2f)),
                 SdSegment(p, {380, 380}, {368, 388}, 1.2f));
  }, 290, 360, 400, 400, 0.3f);
  chalk([](V2 p) {
    V2 st[10];
    for (int k = 0; k < 10; ++k) {
      // Ten corners alternate between radius 16 and 7, a tenth of a turn apart, and the first
      // points straight up because y grows downwards.
      float a = k * Pi / 5 - Pi / 2, r = k % 2 ? 7.f : 16.f;
      st[k] = V2{520, 110} + V2{std::cos(a), std::sin(a)} * r;
    }
    return std::fabs(SdPolygon(p, st, 10)) - 1.1f;
  }, 495, 85, 545, 135, 0.35f);
  // The slate's oak frame and its ledge of chalk.
  TrayFrame(c, 10, 4, [seed](V2 p, float light) {
    // A point further from the centre sideways than up or down belongs to a side post, the others
    // to the top and bottom rails. The grain then runs along each piece, and the pieces meet on
    // the diagonals like a mitred frame. The other scenes that use this test rely on it in the
    // same way.
    bool upright = std::fabs(p.x - trayCentre.x) > std::fabs(p.y - trayCentre.y);
    float across = upright ? p.x : p.y, along = upright ? p.y : p.x;
    float grain = 0.85f + 0.15f * std::sin(across * 1.3f + 5 * Fbm(along * 0.02f, across * 0.2f, seed + 8, 2));
    return scale(rgb(196, 150, 96), (0.55f + 0.45f * light) * grain);
  });
  // The floor: polished boards with court lines, the windows' light in them.
  Planks(c, 0, 446, 640, 480, 12, rgb(196, 146, 92), false, seed + 9);
  Shade(c, 0, 446, 640, 480, [](V2 p) {
    float line = std::fabs(p.y - 462) < 1.5f || std::fabs(p.x - 160) < 1.5f ? 1.f : 0.f;
    // A soft streak of light along the boards, centred on y = 450 and mostly gone 12 units further
    // down. It is returned as white with a low alpha, so the wood shows through.
    float shine = 0.18f * std::exp(-std::pow((p.y - 450) / 6.f, 2.f));
    return line > 0 ? rgb(60, 110, 220, 0.85f) : rgb(255, 255, 255, shine);
  });
  Shade(c, 0, 440, 640, 448, [](V2 p) { return p.y < 444 ? rgb(236, 240, 246) : rgb(90, 110, 140); });
  // Cones and a ball at the foot of the wall.
  for (int k = 0; k < 3; ++k) {
    V2 at{198.f + (k == 2 ? 410 : k * 18.f), 472};
    // The third cone stands apart at the right; this replaces the place worked out on the line
    // before for k = 2.
    if (k == 2) at = {600, 472};
    V2 cone[3] = {at + V2{0, -22}, at + V2{9, 0}, at + V2{-9, 0}};
    auto shape = [cone](V2 p) { return SdPolygon(p, cone, 3); };
    Solid(c, at.x - 12, at.y - 24, at.x + 12, at.y + 2, shape, rgb(180, 60, 10), rgb(255, 170, 60), 3);
    // The stripe is cut to the cone's own outline, so its ends follow the slanting sides.
    FillBox(c, at.x - 10, at.y - 14, at.x + 10, at.y - 8,
            [shape, at](V2 p) { return Inter(shape(p), std::fabs(p.y - (at.y - 11)) - 2.f); },
            [](V2, float) { return rgb(250, 250, 250); });
  }
  FillBox(c, 560, 452, 600, 480, [](V2 p) { return SdCircle(p, {580, 468}, 10); }, [](V2 p, float) {
    V2 d = (p - V2{580, 468}) * 0.1f;
    // Brightest towards the upper left, like the light on the other solids. The seam lines lie
    // where sin(2 a) is near 0, on the ball's two axes.
    float l = clamp01(0.6f - d.x * 0.5f - d.y * 0.6f);
    float seam = std::fabs(std::sin(std::atan2(d.y, d.x) * 2)) < 0.1f ? 0.6f : 1.f;
    return scale(rgb(60, 120, 230), (0.5f + 0.7f * l) * seam);
  });
}

// ---- Quarry: sandstone terraces in amber evening light, a crane ------------
void PaintQuarry(Canvas& c) {
  const int seed = 202;
  // The sun's place is shared by the sky, the beams, the disc and the floating dust, so moving it
  // here moves its light with it. The terraces don't read it: their warm side is set by its x,
  // 211, written out again.
  const V2 sun{211, 230};
  Sky(c, 300, rgb(60, 50, 96), rgb(230, 130, 76), rgb(255, 206, 126), sun, 420, rgb(255, 160, 70), 0.4f);
  Clouds(c, 0, 0, 640, 170, 0.007f, 0.42f, {-0.9f, 0.5f}, rgb(255, 196, 140), rgb(120, 74, 96), 0.8f, seed);
  // Negative angles point up, so the beams fan over the upper half of the sky. They come after the
  // clouds because light is added to what is there, and clouds painted later would cover it.
  Beams(c, sun, -Pi * 0.95f, -Pi * 0.05f, 9, 560, rgb(255, 190, 110), 0.16f, seed + 1);
  Glow(c, sun, 70, rgb(255, 236, 180), 0.8f);
  FillBox(c, sun.x - 18, sun.y - 18, sun.x + 18, sun.y + 18, [sun](V2 p) { return SdCircle(p, sun, 15); },
          [](V2, float) { return rgb(255, 246, 214); });
  // Far mesas, hazy: flat tops, steep flanks lit on the sun's side.
  struct Mesa {
    float x0, x1, top;
  };
  const Mesa mesas[] = {{-40, 130, 190}, {280, 380, 172}, {420, 520, 198}, {560, 700, 184}, {700, 760, 196}};
  Shade(c, 0, 150, 640, 300, [seed, &mesas](V2 p) {
    float best = 1e9f;
    int which = 0;
    for (int k = 0; k < 5; ++k) {
      const Mesa& m = mesas[k];
      // How far the point lies outside the mesa's flat top, negative within it. The outline starts
      // to sink gently 10 units before the edge and falls steeply beyond it: 20 units outside it
      // is 60 + 18 = 78 lower.
      float flank = std::max(m.x0 - p.x, p.x - m.x1);
      float top = m.top + std::max(0.f, flank) * 3.f + std::max(0.f, flank + 10) * 0.6f +
                  3 * (Ridge(p.x, seed + k, 0.08f, 2) - 0.5f);
      // y grows downwards, so the smallest top is the highest outline. Keeping its index gives the
      // point the colours of the mesa that is seen there.
      if (top < best) best = top, which = k;
    }
    float ground = 244 + 4 * Ridge(p.x, seed + 9, 0.02f, 3);
    float top = std::min(best, ground);
    if (p.y < top) return Col{0, 0, 0, 0};
    const Mesa& m = mesas[which];
    bool sunSide = p.x < (m.x0 + m.x1) * 0.5f;
    float strata = 0.92f + 0.08f * std::sin(p.y * 0.9f + Fbm(p.x * 0.04f, p.y * 0.1f, seed, 2) * 4);
    Col haze = sunSide ? rgb(232, 150, 112) : rgb(186, 112, 110);
    // Where the plain stands higher than the mesas, their lit and shaded sides no longer apply and
    // one colour is used.
    if (best >= ground) haze = rgb(206, 132, 104);
    return scale(haze, strata * (1 - 0.25f * clamp01((p.y - top) / 60)));
  });
  // Terraces cut into the sandstone: rows of quarried faces, each of blocks
  // with their own tone and relief, and the dusty benches between them.
  Shade(c, 0, 246, 640, 480, [seed](V2 p) {
    // Steps grow as they come near.
    float y = p.y - 246;
    // Step k begins at 20 k + 4 k * k below the top: 0, 24, 56, 96 and so on. This solves that for
    // k with the quadratic formula. At y = 50 the root of 1200 is 34.6, so k is 1, the step runs
    // from 24 to 56 and v is 26 / 32 = 0.81, on the bench. The two formulas must change together,
    // or v leaves 0..1.
    float k = std::floor((-20 + std::sqrt(400 + 16 * y)) / 8);
    float yk = 20 * k + 4 * k * k, yk1 = 20 * (k + 1) + 4 * (k + 1) * (k + 1);
    float h = yk1 - yk, v = (y - yk) / h;
    // Ripples the line between face and bench by up to 0.03 of the step's height, so it isn't
    // ruled straight.
    float edge = 0.06f * (Ridge(p.x, seed + 20 + (int)k, 0.05f, 3) - 0.5f);
    float warm = clamp01(1 - std::fabs(p.x - 211) / 760);
    if (v + edge < 0.7f) {
      // A face: blocks a little wider than tall, joints between them.
      float bw = h * 1.5f + 10, off = Hash01((int)k, 5, seed) * bw;
      float col = std::floor((p.x + off) / bw), u = (p.x + off) - col * bw;
      float tone = 0.85f + 0.25f * Hash01((int)col, (int)k, seed + 6);
      auto relief = [seed](float x, float yy) { return Fbm(x * 0.025f, yy * 0.04f, seed + 7, 4); };
      // The difference of the relief over 4 units across stands in for a slope: where it rises to
      // the right the stone is darkened, where it falls it is lit.
      float slope = relief(p.x + 2.f, p.y) - relief(p.x - 2.f, p.y);
      float lit = 0.92f - slope * 4.f + 0.05f * (Fbm(p.x * 0.12f, p.y * 0.18f, seed + 10, 2) - 0.5f);
      float strata = 0.94f + 0.06f * std::sin(p.y * 1.3f + relief(p.x, p.y) * 5);
      Col face = mix(rgb(190, 112, 80), rgb(240, 172, 108), warm);
      Col out = scale(face, tone * lit * strata);
      float joint = std::min(u, bw - u);
      // A joint is darkened near both sides of the block, while the light edge falls only on its
      // left, where u is below 3.
      if (joint < 1.2f) out = scale(out, 0.68f);
      else if (u < 3) out = scale(out, 1.08f);
      // Shade at the foot of the face, light on the lip above it.
      out = scale(out, 1 - 0.3f * smooth(0.45f, 0.7f, v + edge) + 0.15f * smooth(0.08f, 0.f, v + edge));
      return out;
    }
    // A bench: dust and rubble, lit from above.
    float n = Fbm(p.x * 0.07f, p.y * 0.2f, seed + 8, 3);
    // The bench is divided into small cells, about 4 by 3 units, and those whose random number is
    // above 0.96 become darker stones.
    float rubble = Hash01((int)(p.x * 0.25f), (int)(p.y * 0.35f), seed + 9) > 0.96f ? 0.88f : 1.f;
    Col bench = mix(rgb(176, 116, 96), rgb(226, 172, 128), warm);
    return scale(bench, (0.85f + 0.25f * n) * rubble * (1 - 0.25f * smooth(0.85f, 1.f, v)));
  });
  // The pit under the board, in deep shade: the terraces go on down into it.
  Shade(c, TrayLeft - 4, TrayTop - 4, TrayRight + 4, TrayBottom + 4, [](V2) { return rgb(30, 16, 40, 0.72f); });
  // Timber shoring round the pit.
  TrayFrame(c, 11, 3, [seed](V2 p, float light) {
    bool upright = std::fabs(p.x - trayCentre.x) > std::fabs(p.y - trayCentre.y);
    float along = upright ? p.y : p.x;
    // A dark band 4.4 units wide across the timber, once in 64 units along it.
    float bolt = std::fabs(std::fmod(along + 1000, 64.f) - 32) < 2.2f ? 0.55f : 1.f;
    float grain = 0.85f + 0.15f * Fbm(along * 0.05f, (upright ? p.x : p.y) * 0.8f, seed + 5, 2);
    return scale(rgb(150, 104, 66), (0.5f + 0.5f * light) * grain * bolt);
  });
  // The crane: a yellow lattice mast in the gap by the board, its jib over
  // the quarry, a hook hanging.
  const Col yellow = rgb(236, 178, 40), steelDark = rgb(70, 50, 40);
  // The darker lattice, one unit to the left and with thicker bars, is painted first and shows
  // past the yellow one as its shaded side. Both are drawn upwards, so their second chord lies to
  // the right.
  Lattice(c, {207, 480}, {207, 22}, 15, 1.4f, scale(yellow, 0.55f));
  Lattice(c, {208, 480}, {208, 22}, 13, 1.1f, yellow);
  Lattice(c, {100, 10}, {640, 10}, 12, 1.2f, yellow);
  FillBox(c, 96, 4, 160, 40, [](V2 p) { return SdBox(p, {124, 30}, {18, 9}, 1); },
          [](V2 p, float) { return scale(rgb(150, 150, 150), 0.7f + 0.3f * (40 - p.y) / 20); });
  FillBox(c, 190, 18, 236, 46, [](V2 p) { return SdBox(p, {214, 30}, {12, 10}, 2); },
          [](V2 p, float) { return p.x > 208 && p.x < 222 && p.y < 34 ? rgb(255, 220, 150) : rgb(220, 160, 40); });
  FillBox(c, 490, 18, 520, 40, [](V2 p) { return SdSegment(p, {505, 22}, {505, 34}, 0.6f); },
          [steelDark](V2, float) { return steelDark; });
  FillBox(c, 495, 20, 515, 42, [](V2 p) {
    // A ring with its left half cut away hangs under a small block, which leaves a hook open to
    // the left.
    return Union(SdBox(p, {505, 22}, {6, 2.5f}, 1), Cut(std::fabs(SdCircle(p, {505, 33}, 4)) - 1.2f, p.x - 505));
  }, [steelDark](V2, float) { return steelDark; });
  // Dust hanging in the low sun.
  for (int i = 0; i < 120; ++i) {
    V2 at{640 * Hash01(i, 1, seed + 8), 120 + 360 * Hash01(i, 2, seed + 8)};
    // Dust shows only where the sun catches it: the alpha falls with the distance from the sun and
    // is 0 from 420 units on.
    float b = 0.5f * Hash01(i, 3, seed + 8) * clamp01(1 - len(at - sun) / 420);
    FillBox(c, at.x - 2, at.y - 2, at.x + 2, at.y + 2, [at](V2 p) { return SdCircle(p, at, 0.8f); },
            [b](V2, float) { return rgb(255, 226, 170, b); });
  }
  // Crates stacked on the near bench.
  Crate(c, 248, 450, 34, 30, rgb(180, 128, 70), seed + 10);
  Crate(c, 284, 454, 30, 26, rgb(160, 112, 62), seed + 11);
  Crate(c, 540, 448, 40, 32, rgb(176, 124, 68), seed + 13);
  Crate(c, 584, 452, 34, 28, rgb(160, 110, 60), seed + 14);
  Crate(c, 0, 446, 22, 34, rgb(166, 116, 64), seed + 15);
  // Rubble heaped on the near bench.
  for (int i = 0; i < 70; ++i) {
    float u = Hash01(i, 1, seed + 16);
    // The heap's outline is half a sine wave from x = 290 to 440, 26 high in the middle. Stones
    // are scattered between it and the bottom edge and overlap in the order they are made.
    float x = 290 + 150 * u, top = 480 - 26 * std::sin(Pi * u);
    V2 at{x, top + (480 - top) * Hash01(i, 2, seed + 16)};
    float r = 2.5f + 4 * Hash01(i, 3, seed + 16);
    auto rock = [at, r, i, seed](V2 p) {
      // The noise takes the stone's index into its seed, so no two stones share the same bumps,
      // and its size follows r, so small stones aren't torn apart.
      return SdEllipse(p, at, r, r * 0.75f) + (Fbm(p.x * 0.4f, p.y * 0.4f, seed + i, 2) - 0.5f) * r * 0.6f;
    };
    Solid(c, at.x - r - 2, at.y - r - 2, at.x + r + 2, at.y + r + 2, rock, rgb(110, 62, 44), rgb(246, 190, 130), 2);
  }
}

// ---- Harbour: the sea at dusk from high over the harbour wall, moored
// boats, a lighthouse out on the breakwater -----------------------------------
namespace {

// A boat seen from above, pointing along angle: hull length l, its colour,
// the colour inside it; a sailing boat has a mast and a furled sail.
void BoatFromAbove(Canvas& c, V2 at, float l, float angle, Col hull, Col inside, bool sail, int seed) {
  float w = l * 0.36f;
  // The hull's outline: a square stern, sides swelling and meeting at the bow.
  V2 outline[17];
  for (int k = 0; k <= 8; ++k) {
    float t = k / 8.f;
    // Half the beam at t along the hull, from 0 at the stern to 1 at the bow. It swells from 0.86
    // to full at t = 0.45 and then closes along a quarter of an ellipse to 0. For l = 70 that is
    // 10.8, 12.6 and 0 units.
    float half = w * 0.5f * (t < 0.45f ? 0.86f + 0.14f * t / 0.45f : std::sqrt(1 - std::pow((t - 0.45f) / 0.55f, 2.f)));
    outline[k] = {-l * 0.5f + l * t, half};
    outline[16 - k] = {-l * 0.5f + l * t, -half};
  }
  // Points are turned back by angle into the boat's own frame, where the hull lies along x with
  // its bow at +l / 2. The inside and the seats below use the same turn and must keep to it.
  auto shape = [at, angle, outline](V2 p) { return SdPolygon(rot(p - at, -angle), outline, 16); };
  // The hull reaches a little over half its length from the centre, so 0.6 l holds it at whatever
  // angle it lies.
  float r = l * 0.6f;
  // Wake rings and a shadow on the water.
  FillBox(c, at.x - r - 4, at.y - r - 4, at.x + r + 6, at.y + r + 6, [shape](V2 p) { return shape(p - V2{3, 4}) - 2; },
          [](V2, float d) { return rgb(0, 10, 16, 0.35f * clamp01(-d / 4)); });
  FillBox(c, at.x - r - 4, at.y - r - 4, at.x + r + 4, at.y + r + 4, [shape](V2 p) { return std::fabs(shape(p) - 5) - 0.8f; },
          [](V2, float) { return rgb(200, 230, 230, 0.18f); });
  FillBox(c, at.x - r, at.y - r, at.x + r, at.y + r, shape, [shape, hull](V2 p, float) {
    return scale(hull, 0.55f + 0.5f * BevelLight(shape, p, 2.5f, 1.2f));
  });
  // Adding to the distance shrinks the shape, so a rim of 0.06 l is left in the hull's colour: 4.2
  // units for l = 70.
  FillBox(c, at.x - r, at.y - r, at.x + r, at.y + r, [shape, l](V2 p) { return shape(p) + l * 0.06f; },
          [inside, at, angle, l, seed](V2 p, float) {
            V2 q = rot(p - at, -angle);
            // A darker seat every 0.22 l. Adding l keeps fmod's argument above 0, as q.x stays
            // within half a length of the centre.
            float thwart = std::fabs(std::fmod(q.x + l, l * 0.22f) - l * 0.11f) < 1.1f ? 0.7f : 1.f;
            return scale(inside, thwart * (0.85f + 0.2f * Hash01((int)q.x, 3, seed)));
          });
  if (sail) {
    V2 u{std::cos(angle), std::sin(angle)};
    // The furled sail runs along the keel from a mast ahead of the middle back to near the stern,
    // by the same angle as the hull.
    V2 mast = at + u * (l * 0.12f), boomEnd = at - u * (l * 0.42f);
    FillBox(c, at.x - r, at.y - r, at.x + r, at.y + r, [mast, boomEnd, w](V2 p) {
      return SdSegment(p, mast, boomEnd, w * 0.14f);
    }, [](V2, float) { return rgb(236, 232, 220); });
    FillBox(c, mast.x - 4, mast.y - 4, mast.x + 4, mast.y + 4, [mast](V2 p) { return SdCircle(p, mast, 1.8f); },
            [](V2, float) { return rgb(60, 46, 40); });
  }
}

}  // namespace

void PaintHarbour(Canvas& c) {
  const int seed = 303;
  // The sky, the shore, the breakwater and the sea are measured from this line, while the
  // lighthouse has its own numbers, set for 26. Moving the horizon means moving the tower too.
  const float horizon = 26;
  // The sky over the horizon, coral where the sun went down.
  Shade(c, 0, 0, 640, horizon + 1, [horizon](V2 p) {
    Col col = Gradient(p.y / horizon, rgb(46, 58, 110), rgb(190, 110, 130), rgb(255, 172, 124));
    float sunset = std::exp(-std::pow((p.x - 330) / 200.f, 2.f));
    return mix(col, rgb(255, 196, 136), sunset * clamp01(p.y / horizon) * 0.7f);
  });
  Clouds(c, 0, 0, 640, horizon - 4, 0.012f, 0.5f, {0, 1}, rgb(255, 170, 150), rgb(90, 70, 110), 0.75f, seed);
  StarField(c, 0, 0, 640, 10, 16, 0.6f, seed + 1);
  // The far shore and its lights.
  Shade(c, 0, 8, 640, horizon + 1, [seed, horizon](V2 p) {
    // The hills stand at full height left of x = 120 and sink away by x = 300, which leaves the
    // sunset open.
    float hill = horizon - 2 - 9 * Ridge(p.x, seed + 2, 0.012f, 3) * smooth(300, 120, p.x);
    if (p.y < hill) return Col{0, 0, 0, 0};
    return rgb(36, 44, 76);
  });
  for (int i = 0; i < 18; ++i) {
    V2 at{10 + 180 * Hash01(i, 1, seed + 3), horizon - 1 - 5 * Hash01(i, 2, seed + 3)};
    FillBox(c, at.x - 2, at.y - 2, at.x + 2, at.y + 2, [at](V2 p) { return SdCircle(p, at, 0.7f); },
            [](V2, float) { return rgb(255, 210, 140); });
  }
  // The sea: coral light far off, deep teal close by, ripples growing as
  // they come near.
  Shade(c, 0, horizon, 640, 480, [seed, horizon](V2 p) {
    float depth = (p.y - horizon) / (480 - horizon);
    // Perspective for the ripples: the noise runs 20 times as fast at the horizon and about 0.95
    // times at the bottom edge, so they crowd together far off. The 0.05 keeps the division away
    // from 0 at the horizon.
    float persp = 1 / (0.05f + depth);
    float wave = Fbm(p.x * 0.01f * persp, p.y * 0.06f * persp, seed + 6, 4);
    float chop = Fbm(p.x * 0.09f, p.y * 0.3f, seed + 16, 3);
    // The power below 1 hurries through the first colours: the middle one is reached at a depth of
    // about 0.21, so the coral stays in a narrow strip near the horizon.
    Col col = Gradient(std::pow(depth, 0.45f), rgb(210, 140, 130), rgb(40, 96, 108), rgb(14, 54, 66));
    float glint = smooth(0.64f, 0.76f, wave) * (1 - depth) * (1 - depth);
    col = scale(col, 0.78f + 0.3f * wave + 0.2f * chop * depth);
    return add(col, glint * 0.2f);
  });
  Shade(c, 0, horizon, 640, 160, [seed, horizon](V2 p) {
    // The sun's path on the water widens from 24 units at the horizon to about 131 at y = 160. The
    // last factor brings it to 0 at y = 156, before the box ends, so no edge shows.
    float path = std::exp(-std::pow((p.x - 330) / (24 + (p.y - horizon) * 0.8f), 2.f));
    float broken = smooth(0.5f, 0.68f, Fbm(p.x * 0.06f, p.y * 0.5f, seed + 7, 3));
    return rgb(255, 190, 140, 0.7f * path * broken * clamp01(1 - (p.y - horizon) / 130));
  });
  // The breakwater running out to the lighthouse.
  Shade(c, 380, horizon - 2, 640, horizon + 6, [horizon](V2 p) {
    // The top climbs about 1.6 units from x = 380 to the right edge, a slight slant that keeps it
    // from looking ruled.
    float top = horizon + 1 - (p.x - 380) * 0.006f;
    if (p.y < top) return Col{0, 0, 0, 0};
    return p.y < top + 1.5f ? rgb(200, 150, 140) : rgb(50, 50, 70);
  });
  // The lighthouse on its rock: a striped tower, a gallery, the lamp room.
  const V2 lamp{596, 6};
  FillBox(c, 560, 18, 636, horizon + 3, [](V2 p) {
    return SdEllipse(p, {598, 29}, 30, 6) + 2 * (Fbm(p.x * 0.2f, p.y * 0.2f, 7, 2) - 0.5f);
  }, [](V2 p, float) { return scale(rgb(40, 40, 60), 0.8f + 0.6f * clamp01((596 - p.x) / 30)); });
  FillBox(c, 584, 6, 608, horizon, [](V2 p) {
    V2 tower[4] = {{588.5f, 26}, {603.5f, 26}, {600.5f, 10}, {591.5f, 10}};
    return SdPolygon(p, tower, 4);
  }, [](V2 p, float) {
    // Bands 4 units high, counted from y = 2: white from 10 to 14, red from 14 to 18, and so on
    // down to the foot at 26.
    Col col = std::fmod(p.y - 2, 8.f) < 4 ? rgb(246, 238, 232) : rgb(224, 80, 70);
    return scale(col, 1.1f - 0.45f * clamp01((p.x - 590) / 12));
  });
  FillBox(c, 586, 7, 606, 12, [](V2 p) { return SdBox(p, {596, 9.5f}, {8, 1.3f}); },
          [](V2, float) { return rgb(40, 40, 54); });
  FillBox(c, 588, 0, 604, 9, [](V2 p) { return SdBox(p, {596, 5.5f}, {4, 3}, 0.5f); },
          [](V2, float) { return rgb(255, 250, 210); });
  FillBox(c, 588, 0, 604, 4, [](V2 p) { return SdBox(p, {596, 1.5f}, {5, 1.6f}, 1); },
          [](V2, float) { return rgb(60, 40, 50); });
  // Pi points left, so this long beam lies almost level and crosses the place where atan2 jumps;
  // Beams wraps the difference, so it isn't split. The short one below goes right.
  Beams(c, lamp, Pi * 0.985f, Pi * 1.02f, 1, 600, rgb(255, 240, 190), 0.55f, seed + 4);
  Beams(c, lamp, -Pi * 0.03f, Pi * 0.01f, 1, 120, rgb(255, 240, 190), 0.4f, seed + 5);
  Glow(c, lamp, 34, rgb(255, 240, 190), 1.f);
  // Boats moored in the harbour, seen from above; lantern light on the water.
  struct Moor {
    float x, y, l, a;
    int hull;
    bool sail;
  };
  // Position, length, angle in radians, row in hulls and whether it carries a sail. Angles near
  // 3.1 turn the bow to the left. The hull number indexes the four rows below and must stay within
  // 0..3. Most of these boats lie under the board, where CalmBoard will dim them.
  const Moor boats[] = {{300, 110, 70, 0.1f, 0, true},   {420, 90, 56, -0.05f, 1, false},
                        {540, 140, 80, 0.05f, 2, true},   {330, 240, 60, 3.2f, 3, false},
                        {470, 250, 74, 3.1f, 0, true},    {560, 350, 58, -0.1f, 1, false},
                        {310, 380, 76, 0.08f, 2, true},   {430, 400, 50, 3.0f, 3, false},
                        {110, 228, 84, 0.04f, 2, false}};
  const Col hulls[4][2] = {{rgb(240, 234, 224), rgb(150, 110, 80)}, {rgb(230, 100, 84), rgb(170, 140, 110)},
                           {rgb(40, 130, 140), rgb(220, 200, 170)}, {rgb(250, 200, 90), rgb(120, 90, 70)}};
  for (int i = 0; i < 9; ++i) {
    const Moor& m = boats[i];
    BoatFromAbove(c, {m.x, m.y}, m.l, m.a, hulls[m.hull][0], hulls[m.hull][1], m.sail, seed + 20 + i);
  }
  // The pier in the gap by the board: planks on posts, lanterns lit.
  Shade(c, 194, 40, 222, 452, [seed](V2 p) {
    // Planks 7 units deep across the pier. Their number also picks the colour and shifts the
    // noise, so neighbours differ in tone and grain.
    float k = std::floor(p.y / 7.f);
    float plank = p.y - k * 7 < 1.f ? 0.45f : 1.f;
    float n = Fbm(p.x * 0.15f + k * 3, p.y * 0.8f, seed + 10, 2);
    float edge = std::min(p.x - 194, 222 - p.x) < 2.5f ? 0.7f : 1.f;
    Col wood = mix(rgb(150, 128, 110), rgb(190, 168, 140), Hash01((int)k, 1, seed));
    return scale(wood, plank * edge * (0.7f + 0.4f * n));
  });
  // The pier's shadow at its end fades to nothing over 10 units.
  Shade(c, 194, 452, 222, 462, [](V2 p) { return rgb(0, 10, 16, 0.5f * (462 - p.y) / 10); });
  for (int k = 0; k < 4; ++k) {
    // Pairs of posts at y = 70, 180, 290 and 400, with a lantern half way to the next pair. The
    // glow goes down before the lantern, so that the lamp's own colours stay as they are.
    float y = 70 + k * 110;
    for (float x : {196.f, 220.f})
      Solid(c, x - 5, y - 5, x + 5, y + 5, [x, y](V2 p) { return SdCircle(p, {x, y}, 3.2f); },
            rgb(40, 30, 26), rgb(120, 100, 80), 1.5f);
    V2 at{208, y + 55};
    Glow(c, at, 80, rgb(255, 190, 110), 0.35f);
    Solid(c, at.x - 6, at.y - 6, at.x + 6, at.y + 6, [at](V2 p) { return SdBox(p, at, {3.5f, 3.5f}, 1); },
          rgb(255, 200, 110), rgb(255, 250, 220), 1.5f);
  }
  // The harbour wall round the board.
  TrayFrame(c, 11, 6, [seed](V2 p, float light) {
    float n = Fbm(p.x * 0.12f, p.y * 0.12f, seed + 9, 3);
    bool upright = std::fabs(p.x - trayCentre.x) > std::fabs(p.y - trayCentre.y);
    // A joint about 2 units wide every 32 along the side of the frame the point belongs to.
    float joint = std::fabs(std::fmod((upright ? p.y : p.x) + 1000, 32.f) - 16) > 15.f ? 0.7f : 1.f;
    return scale(rgb(160, 156, 160), (0.5f + 0.5f * light) * (0.8f + 0.35f * n) * joint);
  });
  // The quay in front: flagstones, bollards, rope, a lobster pot.
  Masonry(c, 0, 450, 640, 480, 44, 15, rgb(150, 144, 146), rgb(80, 78, 86), seed + 12);
  // The quay's edge comes after the flagstones and covers the pier and water above them: a light
  // lip for 3 units, then its shadow.
  Shade(c, 0, 446, 640, 452, [](V2 p) { return p.y < 449 ? rgb(214, 204, 198) : rgb(90, 86, 96); });
  for (float x : {140.f, 300.f, 520.f}) {
    auto bollard = [x](V2 p) { return SdCircle(p, {x, 466}, 8); };
    ShadowOf(c, x - 10, 456, x + 10, 476, bollard, {5, 3}, 2, 0.45f);
    Solid(c, x - 10, 456, x + 10, 476, bollard, rgb(24, 30, 38), rgb(120, 130, 146), 3);
    Solid(c, x - 10, 456, x + 10, 476, [x](V2 p) { return SdCircle(p, {x - 1, 465}, 4); },
          rgb(60, 66, 80), rgb(160, 170, 186), 2);
  }
  FillBox(c, 340, 450, 420, 480, [](V2 p) {
    // Two rings, 11 and 5.5 in radius, make the coil, and the sine in its colour goes round 18
    // times for the twist of the rope. The straight piece drawn after it runs from the middle
    // bollard's rim to the coil's left side.
    float a = std::fabs(SdCircle(p, {376, 466}, 11)) - 2.2f;
    return Union(a, std::fabs(SdCircle(p, {376, 466}, 5.5f)) - 2.f);
  }, [](V2 p, float) { return scale(rgb(214, 184, 132), 0.75f + 0.25f * std::sin(std::atan2(p.y - 466, p.x - 376) * 18)); });
  FillBox(c, 300, 440, 380, 480, [](V2 p) { return SdSegment(p, {308, 466}, {366, 466}, 1.8f); },
          [](V2, float) { return rgb(200, 170, 120); });
  Crate(c, 570, 452, 30, 26, rgb(170, 120, 70), seed + 13);
  Crate(c, 602, 456, 34, 24, rgb(150, 104, 60), seed + 14);
}

// ---- Observatory: a domed observatory on its hill under the night -----------
void PaintObservatory(Canvas& c) {
  const int seed = 404;
  Shade(c, 0, 0, 640, 480, [seed](V2 p) {
    Col col = Gradient(p.y / 480, rgb(12, 8, 40), rgb(38, 22, 84), rgb(76, 40, 116));
    // The milky way: a pale band across the sky, torn by dark lanes.
    float across = (p.y - 60 - p.x * 0.45f) / 90.f;
    float band = std::exp(-across * across);
    float dust = Fbm(p.x * 0.02f, p.y * 0.02f, seed, 5);
    // A separate noise marks the dark lanes, which take away up to 0.7 of the band's light.
    float lane = smooth(0.45f, 0.7f, Fbm(p.x * 0.03f + 4, p.y * 0.03f, seed + 1, 4));
    col = add(col, band * (0.05f + 0.12f * dust) * (1 - 0.7f * lane));
    // Nebulae, violet and blue.
    float n1 = smooth(0.42f, 0.82f, Fbm(p.x * 0.007f, p.y * 0.009f, seed + 2, 5));
    float n2 = smooth(0.45f, 0.85f, Fbm(p.x * 0.008f + 9, p.y * 0.008f, seed + 3, 5));
    // Fine wisps vary the strength of both clouds of colour. The factor may pass 1, so each
    // product is clamped before it is used to mix.
    float wisp = 0.7f + 0.6f * Fbm(p.x * 0.04f, p.y * 0.04f, seed + 12, 3);
    col = mix(col, rgb(190, 70, 210), clamp01(n1 * 0.6f * wisp));
    col = mix(col, rgb(60, 130, 250), clamp01(n2 * 0.5f * wisp));
    return col;
  });
  // The aurora: curtains of light hung along a wavering line.
  Shade(c, 0, 0, 640, 300, [seed](V2 p) {
    // The height at which the curtain hangs: two sines of different length make it waver, and the
    // last term lifts it by 40 towards the right edge.
    float foot = 110 + 30 * std::sin(p.x * 0.011f) + 16 * std::sin(p.x * 0.029f + 1.3f) - 40 * smooth(260, 640, p.x);
    float h = foot - p.y;
    // h is the height above the foot. Far from the curtain the noise isn't worked out at all.
    if (h < -6 || h > 150) return Col{0, 0, 0, 0};
    float rays = Fbm(p.x * 0.09f, 0.5f, seed + 4, 3) * 0.7f + 0.3f * Fbm(p.x * 0.3f, 1.5f, seed + 5, 2);
    float fold = 0.6f + 0.4f * std::sin(p.x * 0.05f + Fbm(p.x * 0.01f, 2, seed + 6, 2) * 8);
    // A quick start just under the foot, then a slow fade upwards: a third of the light is left 70
    // units higher. Rays and folds vary it along x only, so the streaks stand upright.
    float a = smooth(-6, 4, h) * std::exp(-std::max(0.f, h) / 70.f) * rays * fold;
    Col col = mix(rgb(90, 255, 170), rgb(170, 90, 255), clamp01(h / 110));
    return alpha(col, clamp01(a * 1.6f));
  });
  // Many stars over nearly the whole sky, then a few brighter ones in its upper part. They lie
  // over the aurora, and the hill painted later hides those near the bottom.
  StarField(c, 0, 0, 640, 470, 700, 0.9f, seed + 7);
  StarField(c, 0, 0, 640, 300, 40, 1.f, seed + 8);
  // A crescent moon.
  FillBox(c, 570, 0, 630, 50, [](V2 p) { return Cut(SdCircle(p, {600, 20}, 14), SdCircle(p, {607, 15}, 12.5f)); },
          [](V2, float) { return rgb(250, 244, 220); });
  Glow(c, {598, 22}, 60, rgb(200, 200, 255), 0.25f);
  // A shooting star between the panels.
  FillBox(c, 30, 206, 190, 250, [](V2 p) { return SdSegment(p, {44, 212}, {150, 240}, 1.2f); }, [](V2 p, float) {
    // The tail starts invisible at x = 44 and grows to 0.9 at the head, where the small glow is
    // put.
    return rgb(230, 240, 255, clamp01((p.x - 44) / 106) * 0.9f);
  });
  Glow(c, {150, 240}, 10, rgb(230, 240, 255), 0.8f);
  // The hill, its rim caught by the sky, a path of lanterns.
  Shade(c, 0, 380, 640, 480, [seed](V2 p) {
    // A broad bell centred on x = 156, the same x as the dome, lifts the hill by 26 under the
    // observatory; the ridge adds up to 6 more. The two must move together.
    float top = 476 - 26 * std::exp(-std::pow((p.x - 156) / 140.f, 2.f)) - 6 * Ridge(p.x, seed + 9, 0.03f, 3);
    if (p.y < top) return Col{0, 0, 0, 0};
    float rim = std::exp(-(p.y - top) / 2.f);
    return mix(rgb(12, 12, 30), rgb(110, 90, 170), rim * 0.7f);
  });
  for (int k = 0; k < 9; ++k) {
    V2 at{250 + k * 44.f, 466 + 0.02f * k * k - 3 * std::sin(k * 1.3f)};
    Glow(c, at, 14, rgb(255, 190, 110), 0.5f);
    FillBox(c, at.x - 2, at.y - 2, at.x + 2, at.y + 2, [at](V2 p) { return SdCircle(p, at, 1.2f); },
            [](V2, float) { return rgb(255, 230, 170); });
  }
  // The observatory: a drum of pale stone, its dome open to the sky and the
  // telescope looking out.
  const V2 dome{156, 457};
  Glow(c, dome, 90, rgb(120, 110, 200), 0.2f);
  // The drum is 48 high and runs on past the bottom of the screen, so its foot is never seen.
  auto drum = [dome](V2 p) { return SdBox(p, dome + V2{0, 24}, {22, 24}, 2); };
  Solid(c, dome.x - 26, dome.y - 2, dome.x + 26, 480, drum, rgb(70, 70, 110), rgb(200, 200, 230), 4);
  // A lit doorway and a ledge under the dome.
  FillBox(c, dome.x - 6, dome.y + 6, dome.x + 6, 480, [dome](V2 p) {
    return Union(SdBox(p, {dome.x, dome.y + 18}, {4, 9}), SdCircle(p, {dome.x, dome.y + 10}, 4));
  }, [](V2, float) { return rgb(255, 200, 120); });
  Solid(c, dome.x - 30, dome.y - 2, dome.x + 30, dome.y + 4,
        [dome](V2 p) { return SdBox(p, dome + V2{0, 1}, {28, 2}, 1); }, rgb(60, 60, 96), rgb(220, 220, 240), 1.5f);
  // Only the part of the disc above dome.y is kept, which makes the half dome that sits on the
  // drum.
  auto cap = [dome](V2 p) { return Inter(SdCircle(p, dome, 22), p.y - dome.y); };
  FillBox(c, dome.x - 25, dome.y - 28, dome.x + 25, dome.y + 2, cap, [cap, dome](V2 p, float) {
    V2 d = (p - dome) * (1 / 22.f);
    // The ribs are evenly spaced in angle and not in x, so they crowd towards the sides as on a
    // sphere: at 0, 0.59 and 0.95 of the radius. The clamp keeps asin within its range at the very
    // edge.
    float rib = std::fabs(std::sin(std::asin(clamp01(std::fabs(d.x))) * 5)) < 0.12f ? 0.8f : 1.f;
    float l = clamp01(0.55f - 0.5f * d.x - 0.6f * d.y);
    return scale(mix(rgb(90, 96, 140), rgb(226, 230, 250), l), rib);
  });
  FillBox(c, dome.x - 25, dome.y - 28, dome.x + 25, dome.y + 2, [cap, dome](V2 p) {
    V2 q = rot(p - dome, -0.75f);
    // The open slit, 7 units wide and tilted to the right. Cutting it with cap stops it at the
    // dome's edge. The telescope is drawn after it, so that it seems to come out of the slit.
    return Inter(cap(p), std::fabs(q.x) - 3.5f);
  }, [](V2, float) { return rgb(255, 200, 120); });
  FillBox(c, dome.x - 10, dome.y - 40, dome.x + 40, dome.y, [dome](V2 p) {
    V2 a = dome + V2{2, -6}, b = dome + V2{24, -26};
    return Union(SdSegment(p, a, b, 3.2f), SdSegment(p, b, b + (b - a) * 0.12f, 4.f));
  }, [dome](V2 p, float) { return scale(rgb(70, 70, 104), 0.8f + 0.5f * clamp01((dome.y - 8 - p.y) / 30)); });
  // The tray: a dark ring of blued steel, brass bolts round it.
  TrayFrame(c, 10, 10, [](V2 p, float light) {
    bool upright = std::fabs(p.x - trayCentre.x) > std::fabs(p.y - trayCentre.y);
    float along = upright ? p.y : p.x;
    // A brass band 5 units wide every 49 along the frame, so that eight fit the tray's side of
    // 392.
    float bolt = std::fabs(std::fmod(along + 1000, 49.f) - 24.5f) < 2.5f ? 1.f : 0.f;
    Col col = bolt > 0 ? rgb(230, 190, 110) : rgb(70, 76, 120);
    return scale(col, 0.5f + 0.5f * light);
  });
}

// ---- Vault: a treasure vault under stone arches, lit by torches -------------
void PaintVault(Canvas& c) {
  const int seed = 505;
  Masonry(c, 0, 0, 640, 480, 46, 23, rgb(128, 92, 62), rgb(44, 30, 22), seed);
  // Deep gloom, then the torches' light on the stone.
  Shade(c, 0, 0, 640, 480, [](V2 p) {
    // The gloom must come before the torches' light. Light is added to what is there, so a shade
    // painted later would dim it as well.
    return rgb(8, 4, 2, 0.55f + 0.15f * clamp01((p.y - 240) / 240));
  });
  // Used twice: here for the wide light on the stone, and after the arch for the torches
  // themselves, which must stand in front of the masonry.
  const V2 torches[4] = {{212, 150}, {212, 340}, {108, 238}, {14, 120}};
  for (const V2& t : torches) Glow(c, t, 150, rgb(255, 150, 60), 0.35f);
  // The alcove under the board, darker and further back.
  Shade(c, TrayLeft - 4, TrayTop - 4, TrayRight + 4, TrayBottom + 4, [](V2) { return rgb(6, 3, 2, 0.5f); });
  for (int i = 0; i < 28; ++i) {
    // The tray is 392 units wide and high, so the glints fall within it. CalmBoard will soften and
    // dim them.
    V2 at{TrayLeft + 392 * Hash01(i, 1, seed + 1), TrayTop + 392 * Hash01(i, 2, seed + 1)};
    float l = 3 + 4 * Hash01(i, 3, seed + 1);
    for (int k = 0; k < 2; ++k) {
      V2 d = k ? V2{0, 1} : V2{1, 0};
      FillBox(c, at.x - l - 1, at.y - l - 1, at.x + l + 1, at.y + l + 1,
              [at, d, l](V2 p) { return SdSegment(p, at - d * l, at + d * l, 0.3f + 0.1f * (l - len(p - at))); },
              [](V2, float) { return rgb(255, 220, 140, 0.7f); });
    }
  }
  // Carved pilasters and a flat arch of voussoirs with its keystone.
  TrayFrame(c, 12, 2, [seed](V2 p, float light) {
    float n = Fbm(p.x * 0.1f, p.y * 0.1f, seed + 2, 3);
    bool upright = std::fabs(p.x - trayCentre.x) > std::fabs(p.y - trayCentre.y);
    // A dark joint about 2 units wide every 40 along the pilaster or the lintel.
    float joint = std::fabs(std::fmod((upright ? p.y : p.x) + 1000, 40.f) - 20) > 19.f ? 0.6f : 1.f;
    return scale(rgb(176, 140, 100), (0.45f + 0.5f * light) * (0.85f + 0.3f * n) * joint);
  });
  // Nineteen stones, each 22 wide, counted from the middle one at x = 428. Their tops step down by
  // 0.6 each towards the sides, while their lower edges stay level at 32.
  for (int k = -9; k <= 9; ++k) {
    float x0 = 428 + k * 22.f - 11, x1 = x0 + 22;
    float top = 10 + std::fabs(k) * 0.6f, bottom = 32;
    auto vous = [x0, x1, top, bottom, k](V2 p) {
      // The lean grows with the distance from the middle. At the top of the outermost stones it is
      // about 3 units, within the margin of 4 that Solid is given below.
      float lean = (p.y - bottom) * k * 0.02f;
      return SdBox(p, {(x0 + x1) / 2 + lean, (top + bottom) / 2}, {(x1 - x0) / 2 - 0.8f, (bottom - top) / 2}, 1);
    };
    ShadowOf(c, x0, top, x1, bottom, vous, {2, 3}, 2, 0.5f);
    Solid(c, x0 - 4, top - 2, x1 + 4, bottom + 2, vous, rgb(90, 64, 44), rgb(206, 170, 120), 3);
  }
  auto keystone = [](V2 p) {
    // Wider and taller than the stone at k = 0, which it hides, so it has to be painted after the
    // row.
    V2 k[4] = {{414, 2}, {442, 2}, {436, 36}, {420, 36}};
    return SdPolygon(p, k, 4);
  };
  ShadowOf(c, 410, 0, 446, 38, keystone, {2, 4}, 2, 0.6f);
  Solid(c, 410, 0, 446, 38, keystone, rgb(110, 80, 54), rgb(230, 196, 140), 3);
  auto keyMark = [](V2 p) {
    float bow = std::fabs(SdCircle(p, {428, 12}, 4.5f)) - 1.4f;
    float shaft = SdSegment(p, {428, 16}, {428, 29}, 1.3f);
    float bits = Union(SdSegment(p, {428, 25}, {432, 25}, 1.1f), SdSegment(p, {428, 28.5f}, {431, 28.5f}, 1.1f));
    return Union(Union(bow, shaft), bits);
  };
  Solid(c, 418, 4, 438, 34, keyMark, rgb(150, 96, 20), rgb(255, 226, 120), 1);
  // Torches in their brackets.
  for (const V2& t : torches) Torch(c, t, 7);
  // The hoard along the floor: heaped coins, a chest, a goblet, loose gems.
  Shade(c, 0, 448, 640, 480, [seed](V2 p) {
    float n = Fbm(p.x * 0.05f, p.y * 0.1f, seed + 3, 3);
    return scale(rgb(70, 50, 36), 0.7f + 0.4f * n);
  });
  auto heap = [](float x) {
    // The height of the gold at x, as four bells on the floor at 480: 26 high at 150, 34 at 330,
    // 22 at 480 and 14 at 620.
    return 480 - 26 * std::exp(-std::pow((x - 150) / 60.f, 2.f)) - 34 * std::exp(-std::pow((x - 330) / 80.f, 2.f)) -
           22 * std::exp(-std::pow((x - 480) / 50.f, 2.f)) - 14 * std::exp(-std::pow((x - 620) / 40.f, 2.f));
  };
  for (int i = 0; i < 900; ++i) {
    float x = 640 * Hash01(i, 1, seed + 4);
    float top = heap(x);
    // Where the heap would be 4 units high or less no coin is laid, which leaves bare floor
    // between the heaps.
    if (top > 476) continue;
    // The power pulls the coins towards the top of the heap, so its outline is well covered even
    // though the places are random.
    float y = top + (480 - top) * std::pow(Hash01(i, 2, seed + 4), 1.6f);
    V2 at{x, y};
    float r = 3.2f + 1.6f * Hash01(i, 3, seed + 4);
    // Coins are flattened to between 0.45 and 0.95 of their width, as if they lay at different
    // angles.
    float tilt = 0.45f + 0.5f * Hash01(i, 4, seed + 4);
    FillBox(c, x - r - 1, y - r - 1, x + r + 1, y + r + 1, [at, r, tilt](V2 p) { return SdEllipse(p, at, r, r * tilt); },
            [at, r, tilt](V2 p, float) {
              // Scaled to the coin's own ellipse, so the length is 1 at the rim however flat the
              // coin is, and the dark rim keeps its proportion.
              V2 d{(p.x - at.x) / r, (p.y - at.y) / (r * tilt)};
              float rim = smooth(0.65f, 0.9f, len(d));
              float l = clamp01(0.55f - 0.5f * d.x - 0.6f * d.y);
              Col col = mix(rgb(150, 90, 20), rgb(255, 226, 110), l);
              return mix(col, rgb(120, 70, 14), rim * 0.5f);
            });
  }
  // The chest, its lid up, gold glowing inside.
  Glow(c, {560, 446}, 70, rgb(255, 200, 90), 0.5f);
  auto chest = [](V2 p) { return SdBox(p, {560, 464}, {30, 16}, 2); };
  ShadowOf(c, 528, 446, 592, 482, chest, {5, 3}, 3, 0.5f);
  // Boards 8 high; 448 is a multiple of 8, so the first joint falls on the chest's top edge.
  Planks(c, 530, 448, 590, 480, 8, rgb(130, 70, 36), false, seed + 5);
  auto bands = [](V2 p) {
    float box = SdBox(p, {560, 464}, {30, 16}, 2);
    float straps = Union(std::fabs(p.x - 540) - 2.5f, std::fabs(p.x - 580) - 2.5f);
    // The outline band and the two straps at x = 540 and 580; the straps are cut to the box so
    // they stop at its edges.
    return Union(std::fabs(box) - 1.5f, Inter(straps, box));
  };
  Solid(c, 528, 446, 592, 482, bands, rgb(120, 80, 20), rgb(250, 210, 110), 1);
  Solid(c, 552, 452, 568, 466, [](V2 p) { return SdBox(p, {560, 459}, {4, 5}, 1); }, rgb(120, 80, 20),
        rgb(255, 230, 140), 1);
  auto lid = [](V2 p) {
    V2 q[4] = {{531, 448}, {589, 448}, {584, 430}, {536, 430}};
    return SdPolygon(p, q, 4);
  };
  Solid(c, 528, 426, 592, 450, lid, rgb(90, 46, 22), rgb(170, 100, 50), 2);
  for (int k = 0; k < 3; ++k) {
    static const Col gems[3][2] = {{rgb(220, 30, 60), rgb(255, 200, 210)},
                                   {rgb(30, 180, 90), rgb(200, 255, 220)},
                                   {rgb(40, 110, 230), rgb(200, 230, 255)}};
    // Three gems at x = 250, 370 and 490, the middle one 8 units higher. k also picks the colours,
    // the next argument and the last one.
    DrawGem(c, V2{250.f + k * 120, 464.f - (k == 1 ? 8 : 0)}, 6.5f, gems[k][0], gems[k][1], k, 0.15f * k);
  }
  // A goblet.
  auto goblet = [](V2 p) {
    float cup = Inter(SdCircle(p, {440, 440}, 10), p.y - 440);
    float rim = SdBox(p, {440, 440}, {10, 1.2f});
    float stem = SdBox(p, {440, 455}, {1.6f, 6});
    float foot = SdEllipse(p, {440, 462}, 7, 2);
    return Union(Union(cup, rim), Union(stem, foot));
  };
  ShadowOf(c, 428, 428, 452, 466, goblet, {4, 2}, 2, 0.5f);
  Solid(c, 426, 426, 454, 466, goblet, rgb(150, 96, 20), rgb(255, 236, 150), 2.5f);
  // Sparkles.
  for (int i = 0; i < 14; ++i) {
    V2 at{640 * Hash01(i, 5, seed), 440 + 36 * Hash01(i, 6, seed)};
    float l = 3 + 4 * Hash01(i, 7, seed);
    for (int k = 0; k < 2; ++k) {
      V2 d = k ? V2{0, 1} : V2{1, 0};
      FillBox(c, at.x - l - 1, at.y - l - 1, at.x + l + 1, at.y + l + 1,
              [at, d, l](V2 p) { return SdSegment(p, at - d * l, at + d * l, 0.35f + 0.1f * (l - len(p - at))); },
              [](V2, float) { return rgb(255, 250, 220, 0.9f); });
    }
  }
}

// ---- Citadel: a fortress on a mountain peak under a storm --------------------
void PaintCitadel(Canvas& c) {
  const int seed = 606;
  Shade(c, 0, 0, 640, 480, [](V2 p) {
    // The last colour is reached at y = 340 and holds below it, since Gradient clamps. The
    // mountains cover most of that part.
    return Gradient(p.y / 340, rgb(20, 22, 32), rgb(52, 46, 64), rgb(160, 46, 50));
  });
  // The light points down, so the clouds are lit red from the glow underneath. The second layer,
  // finer and colder, covers only the upper sky, and the bolts come after both to stay in front.
  Clouds(c, 0, 0, 640, 300, 0.006f, 0.75f, {0.2f, 1}, rgb(190, 80, 86), rgb(26, 28, 40), 0.95f, seed);
  Clouds(c, 0, 0, 640, 140, 0.011f, 0.6f, {0.3f, 1}, rgb(140, 120, 150), rgb(30, 32, 46), 0.8f, seed + 1);
  Lightning(c, {210, -4}, {202, 250}, 1.6f, seed + 3);
  Lightning(c, {610, -4}, {630, 60}, 1.2f, seed + 4);
  Lightning(c, {60, -4}, {90, 230}, 1.2f, seed + 6);
  // Rain.
  Shade(c, 0, 0, 640, 480, [seed](V2 p) {
    // Adding a quarter of y slants the columns, so the rain drifts left as it falls. The sky is
    // split into columns 3 wide and cells 26 high, each column shifted by its own amount up to 400
    // so the streaks don't line up; a cell above 0.9 becomes a streak.
    float u = p.x + p.y * 0.25f;
    float streak = Hash01((int)std::floor(u / 3), (int)std::floor((p.y + Hash01((int)(u / 3), 1, seed) * 400) / 26), seed + 5);
    return rgb(180, 190, 220, streak > 0.9f ? 0.12f : 0.f);
  });
  // Ranges of jagged slate, nearer ones darker, crimson light on their edges.
  for (int layer = 0; layer < 3; ++layer) {
    // Three ranges with their feet at 250, 320 and 390 and peaks of up to 120, 100 and 80. They
    // are painted from far to near, so a nearer range covers the one behind.
    float base = 250 + layer * 70, height = 120 - layer * 20;
    Col rock = Gradient(layer / 2.f, rgb(70, 64, 84), rgb(44, 42, 58), rgb(24, 24, 34));
    Shade(c, 0, base - height - 10, 640, 480, [seed, layer, base, height, rock](V2 p) {
      float r = Fbm(p.x * (0.008f + layer * 0.004f), 0.5f + layer, seed + 10 + layer, 5);
      // Folding the noise at its middle value gives sharp crests where r is 0.5, and squaring the
      // result below narrows them into peaks with wide valleys.
      float sharp = 1 - std::fabs(r * 2 - 1);
      float top = base - height * sharp * sharp;
      if (p.y < top) return Col{0, 0, 0, 0};
      float rim = std::exp(-(p.y - top) / 3.f);
      float n = Fbm(p.x * 0.05f, p.y * 0.05f, seed + 20 + layer, 3);
      // The red edge weakens from 0.6 on the farthest range to 0.3 on the nearest.
      return mix(scale(rock, 0.8f + 0.4f * n), rgb(210, 70, 70), rim * (0.6f - layer * 0.15f));
    });
  }
  // The citadel behind the board: its curtain wall with a gate and lit
  // slits, and its towers standing above the board with roofs and banners.
  Masonry(c, 240, 150, 616, 440, 30, 14, rgb(70, 70, 88), rgb(30, 30, 40), seed + 29);
  // The wall darkens towards its foot, by up to 0.35 at y = 440. Gate and towers are painted after
  // this and don't get the shade.
  Shade(c, 240, 150, 616, 440, [](V2 p) { return rgb(10, 6, 16, 0.35f * clamp01((p.y - 150) / 290)); });
  FillBox(c, 390, 330, 470, 440, [](V2 p) { return Union(SdBox(p, {430, 400}, {30, 40}), SdCircle(p, {430, 360}, 30)); },
          [](V2 p, float) { return mix(rgb(120, 30, 24), rgb(20, 8, 12), clamp01((440 - p.y) / 90)); });
  struct Tower {
    float x, half, top;
  };
  const Tower towers[] = {{274, 18, 30}, {352, 14, 24}, {430, 26, 18}, {508, 14, 24}, {586, 18, 30}};
  // Within a tower the order matters: shadow and body, then the merlons, the roof that covers
  // their middle, the banner on its tip, and last the lit slits with their glow.
  for (const Tower& t : towers) {
    auto body = [t](V2 p) { return SdBox(p, {t.x, (t.top + 330) / 2}, {t.half, (330 - t.top) / 2}); };
    ShadowOf(c, t.x - t.half, t.top, t.x + t.half, 330, body, {5, 0}, 3, 0.5f);
    FillBox(c, t.x - t.half - 2, t.top - 2, t.x + t.half + 2, 330, body, [t, seed](V2 p, float) {
      float n = Fbm(p.x * 0.08f, p.y * 0.08f, seed + 30, 3);
      // From -1 at the left side of the tower to 1 at the right. The light falls from 1.1 to 0.55
      // across it, which makes the flat box look round.
      float round = (p.x - t.x) / t.half;
      float lit = 1.1f - 0.55f * clamp01(round * 0.5f + 0.5f);
      float course = std::fmod(p.y, 10.f) < 1.2f ? 0.75f : 1.f;
      // Courses are 10 high and stones 14 wide; in alternate courses the upright joints move by
      // half a stone, 7 units.
      float joint = std::fmod(p.x + (std::fmod(p.y, 20.f) < 10 ? 0.f : 7.f), 14.f) < 1.2f ? 0.8f : 1.f;
      return scale(rgb(96, 94, 116), lit * course * joint * (0.8f + 0.3f * n));
    });
    for (int k = -2; k <= 2; ++k) {
      // The outer merlons sit at 0.84 of the half-width and are 0.13 wide to each side, so they
      // end at 0.97, just within the tower.
      float mx = t.x + k * t.half * 0.42f;
      auto merlon = [mx, t](V2 p) { return SdBox(p, {mx, t.top - 3}, {t.half * 0.13f, 4}); };
      FillBox(c, mx - 6, t.top - 8, mx + 6, t.top + 1, merlon,
              [mx, t](V2, float) { return scale(rgb(96, 94, 116), mx < t.x ? 1.05f : 0.65f); });
    }
    // The roof's height follows the tower's half-width, so wider towers get taller roofs. Point 2
    // is the tip, on which the fill box and the banner rely.
    V2 roof[3] = {{t.x - t.half * 0.85f, t.top - 6}, {t.x + t.half * 0.85f, t.top - 6}, {t.x, t.top - 8 - t.half * 1.5f}};
    auto cone = [roof](V2 p) { return SdPolygon(p, roof, 3); };
    FillBox(c, t.x - t.half, roof[2].y - 2, t.x + t.half, t.top, cone, [t](V2 p, float) {
      float tile = std::fmod(p.y, 3.f) < 0.8f ? 0.75f : 1.f;
      float lit = 1.1f - 0.6f * clamp01((p.x - t.x) / t.half * 0.5f + 0.5f);
      return scale(rgb(190, 36, 48), lit * tile);
    });
    V2 tip = roof[2];
    FillBox(c, tip.x - 1, tip.y - 14, tip.x + 16, tip.y + 1, [tip](V2 p) { return SdSegment(p, tip, tip - V2{0, 12}, 0.6f); },
            [](V2, float) { return rgb(30, 30, 40); });
    FillBox(c, tip.x, tip.y - 14, tip.x + 16, tip.y - 3, [tip](V2 p) {
      // The flag's far corner moves with the x of the point being measured, so the edges come out
      // wavy and not straight.
      V2 f[3] = {tip - V2{0, 12}, tip - V2{-12, 9.5f + std::sin(p.x * 0.6f)}, tip - V2{0, 7}};
      return SdPolygon(p, f, 3);
    }, [](V2, float) { return rgb(230, 44, 54); });
    for (int w = 0; w < 4; ++w) {
      // Four slits 60 apart, starting 40 below the top, set left of the middle on the lit side.
      V2 at{t.x - t.half * 0.3f, t.top + 40 + w * 60.f};
      Glow(c, at, 18, rgb(255, 120, 60), 0.5f);
      FillBox(c, at.x - 3, at.y - 6, at.x + 3, at.y + 6, [at](V2 p) { return SdBox(p, at, {1.6f, 5}, 1.6f); },
              [](V2, float) { return rgb(255, 190, 100); });
    }
  }
  // The wall round the board: dark stone, a crenellated parapet along its top.
  TrayFrame(c, 10, 2, [seed](V2 p, float light) {
    float n = Fbm(p.x * 0.12f, p.y * 0.12f, seed + 40, 3);
    return scale(rgb(80, 80, 98), (0.45f + 0.55f * light) * (0.8f + 0.35f * n));
  });
  auto parapet = [](V2 p) {
    float wall = SdBox(p, {428, 33}, {206, 4});
    // Only the merlon of the point's own 24-unit cell is measured, which repeats it along the wall
    // without a loop: 14 units of stone, then a gap of 10. The Inter below stops the row 206 units
    // from the middle, where the wall ends.
    float k = std::floor((p.x - 222) / 24.f);
    float merlon = SdBox(p, {222 + k * 24 + 7, 27}, {7, 6}, 0.5f);
    return Union(wall, Inter(merlon, std::fabs(p.x - 428) - 206));
  };
  ShadowOf(c, 222, 18, 634, 38, parapet, {2, 3}, 2, 0.5f);
  Solid(c, 220, 16, 636, 38, parapet, rgb(46, 46, 60), rgb(150, 150, 172), 2);
  // Crags in front, a banner on the nearest.
  Shade(c, 0, 420, 640, 480, [seed](V2 p) {
    float r = Fbm(p.x * 0.02f, 7.5f, seed + 50, 4);
    // The crags use the same fold as the ranges but without the square, so they are broader. They
    // reach at most y = 430.
    float top = 470 - 40 * (1 - std::fabs(r * 2 - 1));
    if (p.y < top) return Col{0, 0, 0, 0};
    float rim = std::exp(-(p.y - top) / 2.5f);
    return mix(rgb(18, 18, 26), rgb(230, 80, 70), rim * 0.8f);
  });
  FillBox(c, 590, 400, 640, 480, [](V2 p) { return SdSegment(p, {600, 478}, {600, 404}, 1.3f); },
          [](V2, float) { return rgb(30, 26, 30); });
  FillBox(c, 600, 400, 640, 440, [](V2 p) {
    // The cloth is shifted up and down along its length, and its shading uses the same sine, so
    // light and dark stay on the same folds.
    float wave = 2.5f * std::sin((p.x - 600) * 0.25f);
    return SdBox(p, {616, 416 + wave}, {15, 10}, 1);
  }, [](V2 p, float) { return scale(rgb(200, 30, 40), 0.75f + 0.3f * std::sin((p.x - 600) * 0.25f)); });
}

// ---- Workshop: the maker's bench, a blueprint pinned to it ------------------
void PaintWorkshop(Canvas& c) {
  const int seed = 808;
  // The bench fills the screen and the rest lies on it. The two glows must follow at once, since
  // light added later would also brighten the tools.
  Planks(c, 0, 0, 640, 480, 34, rgb(156, 102, 62), false, seed);
  Glow(c, {640, 0}, 560, rgb(200, 130, 255), 0.25f);
  Glow(c, {60, 300}, 300, rgb(255, 190, 120), 0.15f);
  // The blueprint.
  Shade(c, TrayLeft - 6, TrayTop - 6, TrayRight + 6, TrayBottom + 6, [seed](V2 p) {
    float n = Fbm(p.x * 0.02f, p.y * 0.02f, seed + 1, 3);
    Col paper = scale(rgb(40, 44, 120), 0.85f + 0.25f * n);
    // Thin lines every 12 units and stronger ones every 48, both counted from (236, 48). As 48 is
    // four times 12, each strong line falls on a thin one; taking the larger value below keeps the
    // crossings from adding up.
    float gx = std::fabs(std::fmod(p.x - 236 + 480, 12.f) - 6), gy = std::fabs(std::fmod(p.y - 48 + 480, 12.f) - 6);
    float minor = gx > 5.5f || gy > 5.5f ? 0.12f : 0.f;
    float mx = std::fabs(std::fmod(p.x - 236 + 480, 48.f) - 24), my = std::fabs(std::fmod(p.y - 48 + 480, 48.f) - 24);
    float major = mx > 23.3f || my > 23.3f ? 0.22f : 0.f;
    return mix(paper, rgb(210, 220, 255), std::max(minor, major));
  });
  // Like the chalk in PaintTraining but without dust: shape, box and alpha come from the call, and
  // the colour is shared.
  auto ink = [&c](auto shape, float x0, float y0, float x1, float y1, float a) {
    FillBox(c, x0, y0, x1, y1, shape, [a](V2, float) { return rgb(230, 236, 255, a); });
  };
  // A gear drawn in outline, with its centre lines.
  ink([](V2 p) {
    V2 d = p - V2{340, 160};
    float ang = std::atan2(d.y, d.x);
    // Twelve teeth between radius 58 and 66. The outline is measured along the radius only, so it
    // gets thinner on the steep flanks.
    float r = 58 + 8 * smooth(-0.2f, 0.2f, std::cos(ang * 12));
    return Union(std::fabs(len(d) - r) - 1.f, std::fabs(len(d) - 16) - 1.f);
  }, 270, 90, 410, 230, 0.7f);
  ink([](V2 p) {
    // Each centre line is 1.2 units thick. The second term is 0 within 80 units of the gear's
    // centre and grows beyond it, which ends the line there.
    return Union(std::fabs(p.y - 160) + std::max(0.f, std::fabs(p.x - 340) - 80) - 0.6f,
                 std::fabs(p.x - 340) + std::max(0.f, std::fabs(p.y - 160) - 80) - 0.6f);
  }, 250, 70, 430, 250, 0.45f);
  // A ramp for the marble, dimensioned.
  ink([](V2 p) {
    return Union(Union(SdSegment(p, {440, 330}, {590, 390}, 1.f), SdSegment(p, {440, 390}, {590, 390}, 1.f)),
                 SdSegment(p, {440, 330}, {440, 390}, 1.f));
  }, 430, 320, 600, 400, 0.7f);
  // The marble rests on the ramp: at x = 470 the slope is at y = 342, 12 below the circle's
  // centre.
  ink([](V2 p) { return std::fabs(SdCircle(p, {470, 330}, 12)) - 1.f; }, 450, 310, 490, 350, 0.7f);
  ink([](V2 p) {
    // The dimension line spans x = 440 to 590, the same as the base of the ramp above, and has to
    // be changed along with it.
    float line = SdSegment(p, {440, 410}, {590, 410}, 0.6f);
    float a1 = Union(SdSegment(p, {440, 410}, {447, 407}, 0.6f), SdSegment(p, {440, 410}, {447, 413}, 0.6f));
    float a2 = Union(SdSegment(p, {590, 410}, {583, 407}, 0.6f), SdSegment(p, {590, 410}, {583, 413}, 0.6f));
    return Union(line, Union(a1, a2));
  }, 430, 400, 600, 420, 0.55f);
  // Notes in a title block.
  ink([](V2 p) { return std::fabs(SdBox(p, {330, 380}, {70, 28})) - 0.8f; }, 255, 348, 405, 412, 0.55f);
  for (int k = 0; k < 4; ++k) {
    float y = 364 + k * 10.f;
    for (int w = 0; w < 5; ++w) {
      // A stroke starts up to 6 units into its slot of 24 and is 8 to 18 long, so it ends within
      // the slot and the strokes read as separate words.
      float x0 = 270 + w * 24 + 6 * Hash01(w, k, seed), x1 = x0 + 8 + 10 * Hash01(w, k + 9, seed);
      ink([x0, x1, y](V2 p) { return SdSegment(p, {x0, y}, {x1, y}, 1.f); }, x0 - 2, y - 2, x1 + 2, y + 2, 0.4f);
    }
  }
  // The paper's margin and the pins holding it.
  TrayFrame(c, 6, 2, [](V2 p, float light) {
    return scale(rgb(214, 216, 236), 0.75f + 0.25f * light + 0.03f * std::sin(p.x + p.y));
  });
  // One pin on each corner of the tray, moved 2 units outwards so that it sits on the paper's
  // margin.
  for (V2 pin : {V2{TrayLeft - 2, TrayTop - 2}, V2{TrayRight + 2, TrayTop - 2}, V2{TrayLeft - 2, TrayBottom + 2},
                 V2{TrayRight + 2, TrayBottom + 2}}) {
    auto head = [pin](V2 p) { return SdCircle(p, pin, 5); };
    ShadowOf(c, pin.x - 6, pin.y - 6, pin.x + 6, pin.y + 6, head, {3, 4}, 2, 0.5f);
    FillBox(c, pin.x - 7, pin.y - 7, pin.x + 7, pin.y + 7, head, [pin](V2 p, float) {
      V2 d = (p - pin) * 0.2f;
      float l = clamp01(0.6f - d.x * 0.5f - d.y * 0.6f);
      // The high power keeps the added light to the spot where l is near 1, a small shine on the
      // upper left of the head.
      return add(scale(rgb(150, 70, 220), 0.5f + 0.6f * l), std::pow(l, 8.f) * 0.6f);
    });
  }
  // Tools about the bench.
  // A steel rule along the top.
  auto rule = [](V2 p) { return SdBox(p, {430, 18}, {196, 8}, 1); };
  ShadowOf(c, 234, 10, 626, 26, rule, {3, 4}, 2, 0.5f);
  FillBox(c, 232, 8, 628, 28, rule, [](V2 p, float) {
    // A mark 1 unit wide every 6, and every fifth one, at multiples of 30, is 8 long and not 4.
    // Both are counted from the rule's left end at 234.
    float tick = std::fmod(p.x - 234, 6.f) < 1 && p.y < 10 + (std::fmod(p.x - 234, 30.f) < 1 ? 8 : 4) ? 0.35f : 1.f;
    return scale(rgb(214, 218, 226), tick * (0.85f + 0.15f * std::sin(p.x * 0.05f)));
  });
  // A pencil in the gap by the board.
  auto pencil = [](V2 p) { return SdBox(rot(p - V2{208, 120}, -1.45f), {0, 0}, {60, 4.5f}, 1); };
  ShadowOf(c, 196, 56, 222, 184, pencil, {3, 4}, 2, 0.45f);
  FillBox(c, 194, 54, 224, 186, pencil, [](V2 p, float) {
    // The same turn as in the pencil shape above, which puts q.x along its length; the two must
    // stay alike or the coloured bands slide off the pencil. From one end they are the rubber
    // above 50, its metal sleeve from 44, the painted shaft, bare wood below -50 and the lead
    // below -56.
    V2 q = rot(p - V2{208, 120}, -1.45f);
    if (q.x > 50) return rgb(240, 150, 190);
    if (q.x > 44) return rgb(200, 200, 210);
    if (q.x < -50) return q.x < -56 ? rgb(40, 40, 40) : rgb(236, 200, 150);
    // The comparison counts as 0 or 1, so the middle 3 units of the shaft are lighter, like the
    // front face of a pencil.
    return scale(rgb(150, 90, 230), 0.8f + 0.3f * (std::fabs(q.y) < 1.5f));
  });
  // A screwdriver below it.
  auto driver = [](V2 p) {
    V2 q = rot(p - V2{210, 330}, -1.62f);
    return Union(SdBox(q, {-22, 0}, {22, 6}, 4), SdBox(q, {24, 0}, {26, 1.8f}, 0.5f));
  };
  ShadowOf(c, 194, 270, 226, 392, driver, {3, 4}, 2, 0.45f);
  FillBox(c, 194, 270, 226, 392, driver, [driver](V2 p, float) {
    V2 q = rot(p - V2{210, 330}, -1.62f);
    // The handle and the blade meet at q.x = 0, so the colour changes there. The turn above must
    // match the one in the shape.
    Col col = q.x < 0 ? rgb(170, 80, 230) : rgb(200, 206, 216);
    return scale(col, 0.55f + 0.5f * BevelLight(driver, p, 2.f, 1.2f));
  });
  // Gears, nuts and a bolt between the panels.
  Gear(c, {70, 232}, 22, 10, 0.2f, rgb(120, 80, 20), rgb(250, 210, 110));
  Gear(c, {112, 222}, 13, 8, 0.5f, rgb(110, 110, 120), rgb(230, 230, 240));
  Gear(c, {160, 236}, 16, 9, 0.1f, rgb(120, 80, 20), rgb(250, 210, 110));
  // A hammer, a spanner, screws along the front.
  auto hammer = [](V2 p) {
    V2 q = rot(p - V2{160, 462}, 0.06f);
    return Union(SdBox(q, {0, 0}, {60, 4.5f}, 2), SdBox(q, {58, 0}, {7, 14}, 2));
  };
  ShadowOf(c, 96, 444, 232, 480, hammer, {4, 4}, 2, 0.5f);
  FillBox(c, 94, 440, 234, 480, hammer, [hammer](V2 p, float) {
    V2 q = rot(p - V2{160, 462}, 0.06f);
    // The head starts at q.x = 51, so 50 separates steel from wood.
    Col col = q.x > 50 ? rgb(120, 126, 140) : rgb(200, 150, 90);
    return scale(col, 0.55f + 0.5f * BevelLight(hammer, p, 2.f, 1.2f));
  });
  auto spanner = [](V2 p) {
    V2 q = rot(p - V2{430, 462}, -0.05f);
    float shaft = SdBox(q, {0, 0}, {56, 4}, 2);
    // A box cuts into the disc from the left and leaves an open jaw; at the other end a smaller
    // disc is cut out for the ring.
    float jaw = Cut(SdCircle(q, {-58, 0}, 10), SdBox(q, {-64, 0}, {8, 4}));
    float ring = Cut(SdCircle(q, {58, 0}, 9), SdCircle(q, {58, 0}, 5));
    return Union(shaft, Union(jaw, ring));
  };
  ShadowOf(c, 360, 446, 500, 480, spanner, {4, 4}, 2, 0.5f);
  Solid(c, 358, 444, 502, 480, spanner, rgb(70, 76, 90), rgb(226, 230, 240), 2.5f);
  for (int i = 0; i < 10; ++i) {
    V2 at{250 + 360 * Hash01(i, 1, seed + 3), 452 + 24 * Hash01(i, 2, seed + 3)};
    // Screws that would land within 80 units of x = 430 are left out, as the spanner lies there.
    // Fewer than ten are therefore drawn.
    if (std::fabs(at.x - 430) < 80) continue;
    float a = Hash01(i, 3, seed + 3) * Pi;
    auto screw = [at, a](V2 p) {
      V2 q = rot(p - at, -a);
      return Union(SdBox(q, {0, 0}, {7, 1.6f}, 0.5f), SdCircle(q, {-7, 0}, 3));
    };
    Solid(c, at.x - 10, at.y - 10, at.x + 10, at.y + 10, screw, rgb(90, 90, 100), rgb(230, 230, 240), 1);
  }
  // Curls of shavings.
  for (int i = 0; i < 8; ++i) {
    V2 at{10 + 620 * Hash01(i, 1, seed + 4), 440 + 36 * Hash01(i, 2, seed + 4)};
    // Keeps the shavings to the two sides of the bench, away from its front middle.
    if (at.x > 240 && at.x < 600) continue;
    FillBox(c, at.x - 10, at.y - 10, at.x + 10, at.y + 10, [at](V2 p) {
      V2 d = p - at;
      // The radius grows with the angle, from 3 to about 10.5 over one turn, so the line is a
      // spiral and not a closed ring.
      float r = 3 + 1.2f * (std::atan2(d.y, d.x) + Pi);
      return std::fabs(len(d) - r) - 1.2f;
    }, [](V2, float) { return rgb(236, 196, 140); });
  }
}

// ---- Garden: a sunny walled garden round a lily pond ------------------------
void PaintGarden(Canvas& c) {
  const int seed = 101;
  const V2 sun{212, 24};
  // The sky ends at y = 210. The wall starts above that and the lawn starts above the foot of the
  // wall, so no gap is left between them.
  Sky(c, 210, rgb(92, 150, 216), rgb(160, 196, 226), rgb(250, 226, 172), sun, 300, rgb(255, 214, 140), 0.35f);
  Clouds(c, 0, 0, 640, 130, 0.011f, 0.5f, {-0.8f, -0.3f}, rgb(255, 248, 232), rgb(176, 176, 204),
         0.9f, seed);
  Glow(c, sun, 60, rgb(255, 240, 200), 0.9f);
  FillBox(c, sun.x - 16, sun.y - 16, sun.x + 16, sun.y + 16, [sun](V2 p) { return SdCircle(p, sun, 12); },
          [](V2, float) { return rgb(255, 252, 236); });
  // Trees beyond the wall, hazy with distance; two tall poplars.
  for (int i = 0; i < 16; ++i) {
    // Crowns stand about 44 apart and are 30 to 48 in radius, so they overlap into one line of
    // trees. Their feet reach below the top of the wall, which is painted later and hides them.
    float x = -20 + i * 44 + 16 * Hash01(i, 1, seed);
    float r = 30 + 18 * Hash01(i, 2, seed);
    Foliage(c, {x, 176 - r * 0.4f}, r, r * 0.8f, rgb(84, 120, 100), rgb(160, 184, 140), seed + i);
  }
  for (float x : {150.f, 600.f})
    Foliage(c, {x, 120}, 13, 62, rgb(60, 98, 70), rgb(130, 164, 110), seed + (int)x);
  // A flowering tree reaching in over the top right.
  FillBox(c, 500, -10, 640, 40, [](V2 p) {
    // The branch has to come before its leaves and blossom, which hide most of it.
    return Union(SdSegment(p, {660, -6}, {560, 12}, 3.f), SdSegment(p, {590, 6}, {520, 4}, 1.8f));
  }, [](V2, float) { return rgb(90, 60, 44); });
  for (int i = 0; i < 6; ++i) {
    V2 at{520 + i * 22.f + 8 * Hash01(i, 1, seed + 5), 6 + 10 * Hash01(i, 2, seed + 5)};
    Foliage(c, at, 16, 11, rgb(60, 110, 50), rgb(150, 200, 100), seed + 200 + i);
  }
  const Col blossom[2] = {rgb(255, 200, 220), rgb(255, 240, 246)};
  Flowers(c, 505, 0, 640, 22, 34, blossom, 2, 2.6f, seed + 210);
  // The wall: a stone coping over warm brick, ivy climbing it.
  Masonry(c, 0, 188, 640, 280, 22, 9, rgb(184, 112, 74), rgb(130, 104, 86), seed + 20);
  // The coping lies over the first rows of brick, in three tones: a light top, the face, and a
  // dark lower edge. The shade painted next fades out over 6 units beneath it.
  Shade(c, 0, 180, 640, 190, [](V2 p) {
    return scale(rgb(214, 200, 170), p.y < 183 ? 1.08f : (p.y > 188 ? 0.7f : 0.95f));
  });
  Shade(c, 0, 190, 640, 196, [](V2 p) { return rgb(40, 24, 16, 0.35f * (196 - p.y) / 6); });
  for (int i = 0; i < 7; ++i) {
    float x = 30 + i * 96 + 30 * Hash01(i, 3, seed);
    Foliage(c, {x, 214 + 20 * Hash01(i, 4, seed)}, 22 + 10 * Hash01(i, 5, seed), 26,
            rgb(28, 70, 34), rgb(96, 150, 70), seed + 40 + i);
  }
  // The lawn, mown in stripes, warm in the sun.
  Shade(c, 0, 270, 640, 480, [seed](V2 p) {
    // The sign of the sine gives hard-edged stripes that slant across the lawn; going straight
    // down, one is about 70 units deep.
    float stripe = std::sin((p.x * 0.55f + p.y) * 0.045f) > 0 ? 1.f : 0.86f;
    float n = Fbm(p.x * 0.08f, p.y * 0.25f, seed + 5, 3);
    float near = clamp01((p.y - 270) / 210);
    Col col = mix(rgb(92, 140, 58), rgb(128, 184, 72), near);
    return scale(col, stripe * (0.85f + 0.3f * n));
  });
  // Clipped hedges along the foot of the wall.
  for (int i = 0; i < 6; ++i) {
    // Six hedges, 100 long at a pitch of 112, which leaves gaps of 12 between them.
    float x0 = -10 + i * 112, x1 = x0 + 100;
    auto hedge = [x0, x1](V2 p) { return SdBox(p, {(x0 + x1) / 2, 284}, {(x1 - x0) / 2, 20}, 9); };
    FillBox(c, x0 - 4, 260, x1 + 4, 310, hedge, [hedge, seed, i](V2 p, float) {
      float t = Fbm(p.x * 0.35f, p.y * 0.35f, seed + 60 + i, 3);
      // The wide bevel of 8 rounds the hedge as a whole, and the noise on top of it breaks the
      // surface into leaves.
      float l = 0.45f + 0.5f * BevelLight(hedge, p, 8.f, 0.8f) + (t - 0.5f) * 0.6f;
      return mix(rgb(22, 60, 30), rgb(110, 160, 70), clamp01(l * 0.8f));
    });
    Shade(c, x0, 304, x1, 314, [](V2 p) { return rgb(20, 40, 10, 0.4f * (314 - p.y) / 10); });
  }
  // The pond: dark water under the board, the sky caught in it, koi
  // below, lily pads round its rim.
  Shade(c, TrayLeft - 4, TrayTop - 4, TrayRight + 4, TrayBottom + 4, [seed](V2 p) {
    float t = (p.y - TrayTop) / (TrayBottom - TrayTop);
    Col col = Gradient(t, rgb(44, 86, 96), rgb(16, 50, 56), rgb(8, 30, 32));
    // The noise is about 18 times slower across than down, so it draws out into long level streaks
    // like reflections on still water.
    float streak = Fbm(p.x * 0.012f, p.y * 0.22f, seed + 9, 4);
    return scale(col, 0.75f + 0.55f * streak);
  });
  for (int i = 0; i < 5; ++i) {
    V2 at{280 + 300 * Hash01(i, 1, seed + 70), 90 + 300 * Hash01(i, 2, seed + 70)};
    float ang = Hash01(i, 3, seed + 70) * 2 * Pi;
    auto fish = [at, ang](V2 p) {
      V2 q = rot(p - at, -ang);
      float body = SdEllipse(q, {0, 0}, 13, 5);
      // The tail is on the +x side of the body, so the fish swims the other way along its angle.
      V2 tail[3] = {{10, 0}, {19, -6}, {19, 6}};
      return Union(body, SdPolygon(q, tail, 3));
    };
    // The fish are only about half opaque, so the water's streaks show through and they seem to
    // lie below the surface.
    Col koi = i % 2 ? rgb(230, 110, 30, 0.55f) : rgb(240, 226, 210, 0.45f);
    FillBox(c, at.x - 24, at.y - 24, at.x + 24, at.y + 24, fish, [koi](V2, float) { return koi; });
  }
  for (int i = 0; i < 22; ++i) {
    // Goes once round the tray: the whole part of t is the side and the rest the place along it.
    // For i = 6, t is 1.09, so the pad lies on the right side near its top. The sides run on from
    // one another, top to the right, right side down, bottom to the left, left side up.
    float t = i / 22.f * 4;
    int side = (int)t;
    float f = t - side + 0.2f * Hash01(i, 1, seed + 80);
    // Pads lie 18 to 44 units in from the tray's edge, which leaves the middle of the pond open.
    float in = 18 + 26 * Hash01(i, 4, seed + 80);
    V2 at = side == 0 ? V2{TrayLeft + 392 * f, TrayTop + in} : side == 1 ? V2{TrayRight - in, TrayTop + 392 * f}
          : side == 2 ? V2{TrayRight - 392 * f, TrayBottom - in} : V2{TrayLeft + in, TrayBottom - 392 * f};
    float r = 10 + 8 * Hash01(i, 2, seed + 80);
    float notch = Hash01(i, 3, seed + 80) * 2 * Pi;
    auto pad = [at, r, notch](V2 p) {
      V2 q = rot(p - at, -notch);
      float wedge = std::max(std::fabs(q.y) - q.x * 0.25f, -q.x);
      return Cut(SdEllipse(p, at, r, r * 0.7f), -wedge);
    };
    FillBox(c, at.x - r - 2, at.y - r - 2, at.x + r + 2, at.y + r + 2, pad, [at, r](V2 p, float) {
      float l = clamp01(0.6f - (p.x - at.x + p.y - at.y) / (2 * r));
      float vein = std::fabs(std::sin(std::atan2(p.y - at.y, p.x - at.x) * 5)) < 0.12f ? 0.85f : 1.f;
      return scale(mix(rgb(70, 150, 60), rgb(150, 220, 90), l), vein);
    });
    if (i % 4 == 1) {
      Col pink[1] = {rgb(250, 170, 200)};
      // Flowers with a count of 1 and a box of 4 by 4 sets a single bloom close to the pad's
      // middle. It is painted at once, so a later pad may still cover it.
      Flowers(c, at.x - 2, at.y - 2, at.x + 2, at.y + 2, 1, pink, 1, 4.5f, seed + i);
    }
  }
  TrayFrame(c, 11, 10, [seed](V2 p, float light) {
    float n = Fbm(p.x * 0.15f, p.y * 0.15f, seed + 90, 3);
    float joint = std::fabs(std::fmod(p.x + p.y * 0.01f, 46.f)) < 1.2f ? 0.75f : 1.f;
    return scale(rgb(206, 192, 160), (0.55f + 0.45f * light) * (0.85f + 0.3f * n) * joint);
  });
  // Flower beds along the bottom and round the lawn's edge.
  for (int i = 0; i < 14; ++i)
    Foliage(c, {-10 + i * 50 + 10 * Hash01(i, 1, seed + 95), 468}, 34, 22, rgb(26, 66, 28),
            rgb(90, 150, 60), seed + 100 + i);
  // One set of colours for the beds and the borders. Flowers gets its length, 5, as a separate
  // argument, so the two must be kept in step.
  const Col blooms[5] = {rgb(244, 120, 160), rgb(252, 222, 80), rgb(252, 246, 236), rgb(176, 112, 226),
                         rgb(236, 80, 64)};
  // The blooms go on after the bushes they stand on, or the leaves would cover them.
  Flowers(c, 0, 446, 640, 480, 150, blooms, 5, 4.2f, seed + 110);
  // Low bushes to the left of the tray, from x = 10 to 202, with a strip of flowers over them; the
  // last call plants a narrow bed down the gap beside the frame.
  for (int i = 0; i < 5; ++i)
    Foliage(c, {10 + i * 48.f, 240}, 26, 16, rgb(30, 74, 30), rgb(100, 160, 64), seed + 120 + i);
  Flowers(c, 0, 228, 232, 256, 40, blooms, 5, 3.6f, seed + 130);
  Flowers(c, 196, 300, 226, 440, 26, blooms, 5, 3.6f, seed + 140);
}

}  // namespace art
