// Graphics/Sprites.gfx: pointer, marble, blasts, the HUD, markers, the
// give-up pocket and the particles.
#include <cmath>

#include "art.h"

namespace art {

namespace {

// Everything in this sheet is drawn over dark panels or the board.
const Col backdrop = rgb(20, 24, 28);

// The colour is shared by the whole sheet, and MakeWorld repeats it as a literal for its gem
// particles, so a change to the backdrop has to be made in both places.
Frame Keyed(const Canvas& c) { return ToKeyed(c, backdrop); }

// ---- blasts
Canvas BombBlast(int k) {
  Canvas c = MakeCanvas(BlastSize, BlastSize);
  // k runs from 0 to 15, so t stops at 15/16 and the last frame still shows something: fade is
  // then about 0.11, not 0.
  float t = k / 16.f;
  V2 at{48, 48};
  // Growth is fast at first and then levels off. At k = 4, t is 0.25 and grow is already about
  // 0.51, which puts R near 28 of its final 46 or so.
  float grow = 1 - std::pow(1 - t, 2.5f);
  float R = 10 + 36 * grow;
  float fade = std::pow(1 - t, 0.8f);
  // Smoke ring at the edge, fire inside, cooling as it grows.
  Fill(c, [at, R](V2 p) {
    float ang = std::atan2(p.y - at.y, p.x - at.x);
    // The noise is sampled along a circle around (5, 5) instead of by the angle itself. The angle
    // jumps from Pi to -Pi on the left side, and sampling it directly would leave a visible step
    // in the outline there.
    float wob = 3.5f * (Fbm(std::cos(ang) * 2 + 5, std::sin(ang) * 2 + 5, 3, 3) - 0.5f) * 2;
    return SdCircle(p, at, R + wob);
  }, [at, R, t, fade](V2 p, float) {
    float r = len(p - at) / R;
    float n = Fbm(p.x * 0.09f, p.y * 0.09f, 31, 4);
    // Heat drops toward the rim and with time, and the noise roughens it. With n at 0.5, a point
    // halfway out has heat 0.8 at t = 0, and 0.35 at t = 0.5.
    float heat = clamp01((1 - r) * 1.6f - t * 0.9f + (n - 0.5f) * 0.6f);
    Col smoke = mix(rgb(60, 50, 46), rgb(120, 104, 92), n);
    // Both ramps give the same yellow at heat 0.7, and the smoke mix below reaches pure fire at
    // 0.15, so the colours join without a step. Keep the shared end colours equal when changing
    // either one.
    Col fire = heat > 0.7f ? mix(rgb(255, 200, 80), rgb(255, 255, 230), (heat - 0.7f) / 0.3f)
                           : mix(rgb(200, 60, 20), rgb(255, 200, 80), heat / 0.7f);
    Col col = heat > 0.15f ? fire : mix(smoke, fire, heat / 0.15f);
    // Hollow out from the middle as it burns away.
    float hollow = smooth(t * 1.1f - 0.15f, t * 1.1f, r);
    // The hole opens only from k = 6 on, the first frame with t at 0.35 or more. At t = 0.5 the
    // picture is clear out to 0.4 of the radius and full from 0.55, so what remains late in the
    // blast is a thin outer ring.
    float a = fade * (t < 0.35f ? 1.f : hollow) * (0.8f + 0.2f * n);
    return alpha(col, a);
  });
  // Sparks flying out.
  for (int i = 0; i < 14; ++i) {
    // The hash depends on the spark and not on the frame, so each spark keeps its direction and
    // speed through the animation. Mixing k into it would make the sparks jump about.
    float ang = i * 2 * Pi / 14 + Hash01(i, 1, 5);
    float sp = 0.7f + 0.5f * Hash01(i, 2, 5);
    float d0 = 8 + 40 * grow * sp, d1 = d0 + 6 * (1 - t);
    V2 dir{std::cos(ang), std::sin(ang)};
    // A spark whose outer end passes 46 pixels is dropped whole, before it can be cut off at the
    // canvas edge 48 pixels from the centre.
    if (d1 > 46) continue;
    Fill(c, [at, dir, d0, d1](V2 p) { return SdSegment(p, at + dir * d0, at + dir * d1, 0.9f); },
         [fade](V2, float) { return rgb(255, 230, 140, fade); });
  }
  return c;
}

Canvas MarbleBlast(int k) {
  Canvas c = MakeCanvas(BlastSize, BlastSize);
  float t = k / 16.f;
  V2 at{48, 48};
  float grow = 1 - std::pow(1 - t, 2.f);
  // No fill below uses this value; the finished canvas is scaled by it at the end, in colour and
  // alpha alike. Fading each fill on its own would let the dark outlines show through the shards.
  // The ring also has its own fade, so it loses strength twice.
  float fade = 1 - t * t;
  if (t < 0.5f) {
    float R = 6 + 40 * t;
    float w = 4 * (1 - 2 * t) + 0.8f;
    // The absolute value turns the filled circle into a ring reaching w to both sides of R, so the
    // line is 2w wide. It thins from 9.6 pixels at k = 0 to 2.6 at k = 7, the last frame that has
    // it.
    Fill(c, [at, R, w](V2 p) { return std::fabs(SdCircle(p, at, R)) - w; },
         [t](V2, float) { return rgb(200, 240, 255, 1 - 1.6f * t); });
  }
  // The flash lasts four frames, with radii 18, 14, 10 and 6.
  if (t < 0.25f) {
    float R = 16 * (1 - 4 * t) + 2;
    Fill(c, [at, R](V2 p) { return SdCircle(p, at, R); },
         [](V2, float) { return rgb(235, 250, 255); });
  }
  for (int i = 0; i < 16; ++i) {
    float ang = i * 2 * Pi / 16 + 0.7f * Hash01(i, 3, 6);
    float sp = 0.55f + 0.6f * Hash01(i, 4, 6);
    float d = 4 + 38 * grow * sp;
    if (d > 44) continue;
    // The shards fly out in a slightly flattened circle and sink as they go. The drop grows with
    // the square of t: 2.5 pixels at k = 8, almost 9 at k = 15.
    V2 ctr = at + V2{std::cos(ang), std::sin(ang) * 0.9f} * d + V2{0, 10 * t * t};
    float spin = ang + t * 6 * (Hash01(i, 5, 6) - 0.5f) * 2;
    float sz = 3.5f + 3 * Hash01(i, 6, 6);
    V2 tri[3];
    for (int j = 0; j < 3; ++j) {
      // 2.1 radians is about a third of a turn, so the corners go round the centre. The first one
      // reaches further than the others, which makes a splinter and not an even triangle.
      float a = spin + j * 2.1f + 0.3f * Hash01(i, j, 7);
      tri[j] = ctr + V2{std::cos(a), std::sin(a)} * sz * (j == 0 ? 1.3f : 0.8f);
    }
    // White and turquoise are the ribbon colours in DrawMarble. Change them together, or the
    // shards no longer look like pieces of that marble.
    Col col = i % 3 == 0 ? rgb(245, 250, 255) : (i % 3 == 1 ? rgb(60, 220, 210) : rgb(50, 120, 210));
    Fill(c, [tri](V2 p) { return SdPolygon(p, tri, 3) - 0.3f; }, [](V2, float) { return pal::ink; });
    Fill(c, [tri](V2 p) { return SdPolygon(p, tri, 3); }, [col](V2 p, float) {
      float g = 0.8f + 0.3f * std::sin(p.x * 0.7f + p.y * 0.4f);
      return scale(col, g);
    });
  }
  // The shards fade out together, outlines and all.
  for (Col& p : c.px) p = {p.r * fade, p.g * fade, p.b * fade, p.a * fade};
  return c;
}

// ---- panels
float RoundRect(V2 p, float x, float y, float w, float h, float r) {
  // Callers give the top left corner and the size, while SdBox takes the centre and half the size.
  // The result is a signed distance, negative inside.
  return SdBox(p, {x + w / 2, y + h / 2}, {w / 2, h / 2}, r);
}

// A panel plate: slate with a silver rim and a soft top light.
template <class Shape>
void Plate(Canvas& c, Shape shape, float h) {
  // Subtracting from the distance grows the shape, here by 1.2 pixels for the outline. The HUD
  // panels start 1.5 pixels inside their canvas, which leaves room for it.
  Fill(c, [shape](V2 p) { return shape(p) - 1.2f; }, [](V2, float) { return pal::ink; });
  Fill(c, shape, [shape, h](V2 p, float d) {
    // The outer 2.2 pixels are pure rim, and the next pixel inward blends into the body.
    float rimBand = smooth(-3.2f, -2.2f, d);
    float n = Fbm(p.x * 0.05f, p.y * 0.05f, 91, 3);
    // The shading takes y from the top of the canvas, not from the shape, so it suits plates that
    // fill their canvas.
    Col body = mix(pal::panel, pal::panelDeep, clamp01(p.y / h * 0.9f));
    body = scale(body, 0.9f + 0.2f * n);
    float light = BevelLight(shape, p, 3.f, 1.5f);
    Col rim = scale(pal::rim, 0.45f + 0.55f * light);
    return mix(body, rim, rimBand);
  });
}

// A recess: a dark well with its shadowed upper edge and lit lower edge.
void Well(Canvas& c, float x, float y, float w, float h, float r, Col inside) {
  auto shape = [x, y, w, h, r](V2 p) { return RoundRect(p, x, y, w, h, r); };
  Fill(c, [shape](V2 p) { return shape(p) - 1.5f; }, [shape](V2 p, float) {
    // The light is used in reverse: edges that BevelLight makes bright are drawn dark and the
    // others light. This makes the well look sunken where Plate looks raised.
    float light = BevelLight([shape](V2 q) { return shape(q) - 1.5f; }, p, 1.5f, 1.f);
    return scale(pal::rim, light > 1 ? 0.25f : 0.75f);
  });
  Fill(c, shape, [inside, y, h](V2 p, float d) {
    float shadow = smooth(-4, 0, d) * 0.5f;
    float topShade = clamp01(1 - (p.y - y) / 6) * 0.35f;
    Col col = mix(inside, rgb(30, 60, 54), clamp01((p.y - y) / h) * 0.35f);
    // At the upper edge the two shades add up to at most 0.5 + 0.35, so the factor stays at 0.15
    // or above and cannot turn negative.
    return scale(col, 1 - shadow - topShade);
  });
}

Canvas HudTop() {
  Canvas c = MakeCanvas(HudTopWidth, HudTopHeight);
  auto shape = [](V2 p) { return RoundRect(p, 1.5f, 1.5f, HudTopWidth - 3, HudTopHeight - 3, 10); };
  Plate(c, shape, HudTopHeight);
  DrawLogoText(c, FontPath("DejaVuSans-Bold.ttf"), 24, "VANTREL", HudTopWidth / 2, 9,
               pal::goldLight, pal::goldDeep, 1.6f);
  // The emblem: a marble resting in a gold-rimmed cup.
  V2 e{HudTopWidth / 2.f, 84};
  Fill(c, [e](V2 p) { return SdCircle(p, e, 35); }, [e](V2 p, float) {
    V2 d = (p - e) * (1 / 35.f);
    float l = clamp01(0.5f - 0.45f * d.x - 0.55f * d.y);
    return mix(pal::goldDeep, pal::goldLight, l);
  });
  // The inner disc is 4 pixels smaller than the gold one, and what stays uncovered is the cup's
  // rim. The order of the fills matters: gold, hollow, then marble.
  Fill(c, [e](V2 p) { return SdCircle(p, e, 31); }, [e](V2 p, float) {
    float r = len(p - e) / 31;
    return mix(rgb(30, 70, 64), pal::well, r);
  });
  DrawMarble(c, e, 24, 0.6f);
  // Score window: the score ends at x 160, y 157 on the screen.
  float wx = ScoreTipRect.x - 3 - 24, wy = ScoreTipRect.y - 3 - 14;
  // ScoreTipRect is in screen coordinates. Taking off 24 and 14 moves it into the panel, and the
  // further 3 pixels per side account for the 6 added to width and height.
  Well(c, wx, wy, ScoreTipRect.w + 6, ScoreTipRect.h + 6, 5, pal::well);
  // Rivets in the corners.
  const V2 rv[4] = {{10, 10}, {HudTopWidth - 10.f, 10}, {10, HudTopHeight - 10.f},
                    {HudTopWidth - 10.f, HudTopHeight - 10.f}};
  for (V2 r : rv)
    Fill(c, [r](V2 p) { return SdCircle(p, r, 2.2f); }, [r](V2 p, float) {
      V2 d = (p - r) * (1 / 2.2f);
      return scale(pal::rim, 0.6f + 0.5f * clamp01(-d.x - d.y));
    });
  return c;
}

Canvas HudBottom() {
  Canvas c = MakeCanvas(HudBottomWidth, HudBottomHeight);
  // The layout constants used below are screen positions, and subtracting this corner turns them
  // into positions on the panel's canvas. If the panel moves on the screen, these two numbers have
  // to follow.
  const float ox = 24, oy = 252;
  auto shape = [](V2 p) { return RoundRect(p, 1.5f, 1.5f, HudBottomWidth - 3, HudBottomHeight - 3, 10); };
  Plate(c, shape, HudBottomHeight);
  // Label strips, engraved, behind GIVEUP and the counter labels.
  auto strip = [&](float cx, float y, float w) {
    Fill(c, [cx, y, w](V2 p) { return RoundRect(p, cx - w / 2, y, w, 17, 4); },
         [](V2, float) { return rgb(14, 30, 28, 0.75f); });
  };
  strip(GiveUpLabelX - ox, GiveUpLabelY - oy - 1, 82);
  // Pocket and spare compartment, each in a silver frame.
  auto compartment = [&](const Rect& r) {
    float x = r.x - ox, y = r.y - oy;
    Fill(c, [x, y, r](V2 p) { return RoundRect(p, x - 4, y - 4, r.w + 8, r.h + 8, 8); },
         [x, y, r](V2 p, float) {
           auto sh = [x, y, r](V2 q) { return RoundRect(q, x - 4, y - 4, r.w + 8, r.h + 8, 8); };
           return scale(pal::rim, 0.4f + 0.5f * BevelLight(sh, p, 3.f, 1.3f));
         });
    // The well goes over the middle of the frame drawn just before. The frame reaches 4 pixels out
    // and the well's own lip takes 1.5 of them, which leaves 2.5 pixels of silver.
    Well(c, x, y, r.w, r.h, 6, rgb(4, 10, 12));
  };
  compartment(PocketRect);
  compartment(SpareRect);
  // Counter windows under SWAPS and LEFT.
  strip(SwapsLabelX - ox, CounterLabelY - oy - 1, 56);
  strip(LeftLabelX - ox, CounterLabelY - oy - 1, 56);
  Well(c, SwapsLabelX - ox - 27, CounterY - oy - 4, 54, 30, 5, pal::well);
  Well(c, LeftLabelX - ox - 27, CounterY - oy - 4, 54, 30, 5, pal::well);
  return c;
}

// ---- markers: 50 x 50 around a cell
Canvas Marker(int kind) {
  Canvas c = MakeCanvas(MarkerSize, MarkerSize);
  Col col = kind == 0 ? rgb(120, 255, 160) : (kind == 1 ? rgb(255, 190, 60) : rgb(220, 250, 255));
  if (kind == 2) {
    auto ring = [](V2 p) { return std::fabs(SdBox(p, {25, 25}, {23.5f, 23.5f}, 5)) - 1.3f; };
    Fill(c, [ring](V2 p) { return ring(p) - 1.f; }, [](V2, float) { return pal::ink; });
    Fill(c, ring, [col](V2, float) { return col; });
    for (int k = 0; k < 4; ++k) {
      // The low bit of k picks left or right and the high bit top or bottom, giving (6, 6), (44,
      // 6), (6, 44) and (44, 44).
      V2 at{k % 2 ? 44.f : 6.f, k / 2 ? 44.f : 6.f};
      Fill(c, [at](V2 p) { return SdCircle(p, at, 3.2f); }, [](V2, float) { return pal::ink; });
      Fill(c, [at](V2 p) { return SdCircle(p, at, 2.2f); }, [col](V2, float) { return col; });
    }
    return c;
  }
  auto brackets = [kind](V2 p) {
    // Folding the point about the centre maps all four quarters onto one, so a single corner
    // bracket appears four times. With l = 11 its arms run from 12 to 23 pixels off the centre.
    V2 q{std::fabs(p.x - 25), std::fabs(p.y - 25)};
    float l = kind == 0 ? 11.f : 8.f;
    float a = SdBox(q, {23 - l / 2, 23}, {l / 2, 1.4f});
    float b = SdBox(q, {23, 23 - l / 2}, {1.4f, l / 2});
    float d = Union(a, b);
    if (kind == 1) {
      // The fixed target adds a notch in the middle of each side.
      d = Union(d, SdBox(q, {0, 23}, {3.f, 1.4f}));
      // Because of the folding, each notch box shows on two opposite sides, so two boxes serve all
      // four.
      d = Union(d, SdBox(q, {23, 0}, {1.4f, 3.f}));
    }
    return d;
  };
  Fill(c, [brackets](V2 p) { return brackets(p) - 1.1f; }, [](V2, float) { return pal::ink; });
  Fill(c, brackets, [col](V2 p, float) {
    float g = 0.85f + 0.15f * std::sin((p.x + p.y) * 0.3f);
    return scale(col, g);
  });
  return c;
}

// ---- back button
Canvas BackButton(bool lit) {
  Canvas c = MakeCanvas(40, 22);
  auto shape = [](V2 p) { return RoundRect(p, 1, 1, 38, 20, 9); };
  Fill(c, [shape](V2 p) { return shape(p) - 0.8f; }, [](V2, float) { return pal::ink; });
  // Only the colours depend on lit. The outline and the arrow are the same in both pictures, so
  // switching between them does not shift anything.
  Fill(c, shape, [shape, lit](V2 p, float d) {
    float light = BevelLight(shape, p, 3.f, 1.3f);
    Col body = lit ? mix(rgb(60, 170, 100), rgb(30, 100, 60), p.y / 22)
                   : mix(pal::panel, pal::panelDeep, p.y / 22);
    Col rim = scale(pal::rim, 0.5f + 0.5f * light);
    return mix(body, rim, smooth(-2.5f, -1.5f, d));
  });
  V2 arrow[7] = {{9, 11}, {17, 4.5f}, {17, 8.5f}, {30, 8.5f}, {30, 13.5f}, {17, 13.5f}, {17, 17.5f}};
  Fill(c, [arrow](V2 p) { return SdPolygon(p, arrow, 7) - 0.8f; }, [](V2, float) { return pal::ink; });
  Fill(c, [arrow](V2 p) { return SdPolygon(p, arrow, 7); }, [lit](V2 p, float) {
    return lit ? mix(rgb(255, 255, 255), rgb(200, 255, 210), p.y / 22)
               : mix(pal::text, pal::rim, p.y / 22);
  });
  return c;
}

// ---- the pocket's lid: two steel halves with hazard stripes where they meet
Canvas Lid(bool top) {
  int h = top ? LidTopHeight : LidBottomHeight;
  Canvas c = MakeCanvas(LidWidth, h);
  auto shape = [h](V2 p) { return RoundRect(p, 0, 0, LidWidth, (float)h, 2); };
  Fill(c, shape, [shape, top, h](V2 p, float) {
    float light = BevelLight(shape, p, 2.f, 1.2f);
    // Ribs across the shutter.
    float rib = 0.88f + 0.12f * std::sin(p.y * 1.3f);
    Col col = scale(pal::steel, (0.55f + 0.45f * light) * rib);
    // Hazard stripes along the meeting edge.
    float edge = top ? (float)h - p.y : p.y;
    // The stripes replace the ribbed steel from 1 to 6 pixels off the meeting edge; the pixel next
    // to the edge stays steel.
    if (edge < 6.f && edge > 1.f) {
      bool yellow = (int)std::floor((p.x + p.y) / 5.f) % 2 == 0;
      col = yellow ? rgb(240, 190, 40) : rgb(30, 26, 20);
    }
    return col;
  });
  // A grip in the middle of each half.
  float gy = top ? h * 0.42f : h * 0.5f;
  Fill(c, [gy](V2 p) { return RoundRect(p, 22, gy - 2, 18, 4, 2); },
       [](V2 p, float) { return p.y < 0 ? pal::ink : scale(pal::rim, 0.6f); });
  return c;
}

// The spare compartment's window: a bezel with a round glass, in two halves.
Canvas SpareWindow(bool top) {
  int h = top ? LidTopHeight : LidBottomHeight;
  int y0 = top ? 297 : 324;
  Canvas c = MakeCanvas(LidWidth, h);
  // The centre of the compartment is moved from the screen into this half's own canvas, whose
  // corner is at (108, y0). Both halves thus draw one and the same bezel around one point, each
  // showing its own part of it, and the circle stays whole when they meet.
  V2 ctr{SpareRect.x + SpareRect.w / 2.f - 108, SpareRect.y + SpareRect.h / 2.f - y0};
  auto bezel = [ctr](V2 p) {
    float box = RoundRect(p, 0, ctr.y - 31, LidWidth, 62, 6);
    return Cut(box, SdCircle(p, ctr, 25.f));
  };
  Fill(c, bezel, [bezel, ctr](V2 p, float) {
    float light = BevelLight(bezel, p, 3.f, 1.3f);
    float r = len(p - ctr);
    // The hole has a radius of 25, so the gold forms a ring 4 pixels wide around the glass, with
    // steel beyond it.
    Col col = r < 29 ? mix(pal::goldDeep, pal::goldLight, clamp01(light - 0.4f))
                     : scale(pal::steel, 0.55f + 0.45f * light);
    return col;
  });
  // A glint on the glass.
  Fill(c, [ctr](V2 p) {
    float arc = std::fabs(SdCircle(p, ctr, 20.f)) - 1.2f;
    V2 d = p - ctr;
    // The two half planes keep just the part of the arc that is more than 2 pixels left of the
    // centre and more than 4 above it.
    return Inter(arc, Inter(d.x + 2.f, d.y + 4.f));
  }, [](V2, float) { return rgb(220, 245, 255, 0.9f); });
  return c;
}

Canvas PocketGlass() {
  Canvas c = MakeCanvas(PocketInsideSize, PocketInsideSize);
  // The pocket's centre on the screen less the corner of this picture, which gives (16, 14).
  V2 ctr{71.f - 55, 329.f - 315};
  Fill(c, [ctr](V2 p) {
    float arc = std::fabs(SdCircle(p, ctr, 14.5f)) - 0.9f;
    V2 d = p - ctr;
    return Inter(arc, Inter(d.x + 1.f, d.y + 1.f));
  }, [](V2, float) { return rgb(230, 250, 255, 0.95f); });
  Fill(c, [ctr](V2 p) { return SdCircle(p, ctr + V2{8, 9}, 1.4f); },
       [](V2, float) { return rgb(200, 240, 255, 0.9f); });
  return c;
}

// ---- particles
Canvas Sparkle(int k) {
  Canvas c = MakeCanvas(24, 24);
  // The half step keeps the sine away from zero at both ends. The sparkle starts and ends at about
  // 0.17 of its size and peaks at k = 4, so none of the nine frames is blank.
  float t = (k + 0.5f) / 9.f;
  float s = std::sin(Pi * t);
  V2 at{12, 12};
  float a0 = t * 0.5f;
  // Four long rays and four short ones, tapering to points.
  for (int ray = 0; ray < 8; ++ray) {
    float a = a0 + ray * Pi / 4;
    V2 d{std::cos(a), std::sin(a)};
    float l = (ray % 2 ? 5.5f : 11.f) * s;
    float w = ray % 2 ? 0.9f : 1.4f;
    Fill(c, [at, d, l, w](V2 p) {
      // This runs from 0 at the centre to 1 at the tip, and the width passed to SdSegment shrinks
      // along with it, which draws the taper. The lower bound guards the division should a ray
      // have no length.
      float along = clamp01(dot(p - at, d) / std::max(0.01f, l));
      return SdSegment(p, at, at + d * l, w * (1 - along) + 0.15f);
    }, [at, l](V2 p, float) {
      return mix(rgb(255, 255, 255), rgb(255, 210, 90), len(p - at) / (l + 0.01f));
    });
  }
  float r = 0.8f + 1.7f * s;
  Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); }, [](V2, float) { return rgb(255, 255, 245); });
  return c;
}

Canvas CoinParticle(int k) {
  Canvas c = MakeCanvas(16, 16);
  float t = k / 8.f;
  float th = t * 2 * Pi * 1.5f;
  float r = 6.5f * (1 - 0.45f * t);
  // The coin makes one and a half turns, and its width follows the cosine. At k = 4 it is edge on
  // and the cosine is practically 0; the minimum of 1 keeps it visible and keeps the division by
  // rx below valid.
  float rx = std::max(1.f, r * std::fabs(std::cos(th)));
  V2 at{8, 8};
  Fill(c, [at, rx, r](V2 p) { return SdEllipse(p, at, rx + 0.9f, r + 0.9f); }, [](V2, float) { return pal::ink; });
  Fill(c, [at, rx, r](V2 p) { return SdEllipse(p, at, rx, r); }, [at, rx, r](V2 p, float) {
    V2 d{(p.x - at.x) / rx, (p.y - at.y) / r};
    float l = clamp01(0.6f - 0.5f * d.y - 0.3f * d.x);
    Col col = mix(pal::goldDeep, pal::goldLight, l);
    if (len(d) > 0.75f) col = scale(col, 0.8f);
    return col;
  });
  return c;
}

Canvas Swirl(int k) {
  Canvas c = MakeCanvas(20, 20);
  float t = k / 8.f;
  V2 at{10, 10};
  float r = 3 + 5 * t;
  float a0 = t * 4;
  float fade = 1 - t * 0.5f;
  // A comet curling round the centre.
  for (int i = 0; i < 8; ++i) {
    // Disc 0 is the head and each further one lies 0.32 radians behind it, smaller and more
    // violet. The later discs are painted over the earlier ones.
    float a = a0 - i * 0.32f;
    V2 pnt = at + V2{std::cos(a), std::sin(a)} * r;
    float rr = 3.0f * (1 - i / 10.f) * (1 - 0.3f * t);
    Col col = mix(rgb(250, 230, 255), rgb(160, 80, 240), i / 7.f);
    Fill(c, [pnt, rr](V2 p) { return SdCircle(p, pnt, rr); }, [col, fade](V2, float) { return alpha(col, fade); });
  }
  return c;
}

}  // namespace

Canvas GemParticle(int k, Col base, Col light, int cut) {
  Canvas c = MakeCanvas(18, 18);
  float t = k / 8.f;
  float r = 6.5f * (1 - 0.4f * t);
  // The size falls from 6.5 to 3.9 while the light goes round one and a half times. MakeWorld
  // calls this too, with each world's own stone, so a change here reaches the world sheets.
  DrawGem(c, {9, 9}, r, base, light, cut, t * 1.5f);
  return c;
}

Sheet MakeSprites() {
  Sheet s;
  s.name = "Sprites";
  // Every slot gets an empty frame first, so an index that nothing below fills still holds a valid
  // frame.
  s.frames.resize(SpriteFrames, EmptyFrame());
  for (int f = 0; f < PointerFrames; ++f) s.frames[f] = Keyed(PointerFrame(f));
  for (int k = 0; k < 16; ++k) {
    Canvas c = MakeCanvas(MarbleSize, MarbleSize);
    // The marble gets larger with k, from a radius of about 1.1 to 17.9, so shrinking means going
    // through these frames backwards. The full 19 is left to the rolling frames, whose first one
    // has the same roll of 0.
    float r = 19.f * (k + 1) / 17.f;
    DrawMarble(c, {24, 24}, r, 0);
    s.frames[MarbleShrinkFrame + k] = Keyed(c);
  }
  for (int k = 0; k < 16; ++k) {
    Canvas c = MakeCanvas(MarbleSize, MarbleSize);
    // Dividing by 15 puts the last frame exactly half a turn from the first, in steps of 12
    // degrees.
    DrawMarble(c, {24, 24}, 19.f, k * Pi / 15.f);
    s.frames[MarbleRollFrame + k] = Keyed(c);
  }
  for (int k = 0; k < 16; ++k) {
    s.frames[BombBlastFrame + k] = ToKeyed(BombBlast(k), backdrop, 0.5f, true);
    s.frames[MarbleBlastFrame + k] = ToKeyed(MarbleBlast(k), backdrop, 0.5f, true);
  }
  s.frames[HudTopFrame] = Keyed(HudTop());
  s.frames[HudBottomFrame] = Keyed(HudBottom());
  s.frames[MarkerTargetFrame] = Keyed(Marker(0));
  s.frames[MarkerFixedFrame] = Keyed(Marker(1));
  s.frames[MarkerPickFrame] = Keyed(Marker(2));
  s.frames[BackFrame] = Keyed(BackButton(false));
  s.frames[BackLitFrame] = Keyed(BackButton(true));
  s.frames[PocketLidTopFrame] = Keyed(Lid(true));
  s.frames[PocketLidBottomFrame] = Keyed(Lid(false));
  s.frames[SpareLidTopFrame] = Keyed(SpareWindow(true));
  s.frames[SpareLidBottomFrame] = Keyed(SpareWindow(false));
  s.frames[PocketInsideFrame] = Keyed(PocketGlass());
  // k includes 8 here, so the particles that divide by 8 do reach t = 1 in their last frame,
  // unlike the blasts.
  for (int k = 0; k < 9; ++k) {
    s.frames[SparkleFrame + k] = Keyed(Sparkle(k));
    s.frames[CoinRingFrame + k] = Keyed(CoinParticle(k));
    s.frames[SwirlFrame + k] = ToKeyed(Swirl(k), backdrop, 0.5f, true);
    s.frames[GemRingFrame + k] = Keyed(GemParticle(k, rgb(40, 190, 220), rgb(210, 255, 255), 0));
  }
  return s;
}

}  // namespace art
