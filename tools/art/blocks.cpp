// Graphics/Blocks.gfx: the 48 x 48 tiles of the board. Movable blocks stand
// on warm sandstone slabs, fixed blocks on cool riveted steel, so a glance
// tells which can be picked up.
#include <cmath>

#include "art.h"

namespace art {

namespace {

const V2 centre{24, 24};

float SlabShape(V2 p) { return SdBox(p, centre, {23.2f, 23.2f}, 4.5f); }

// The dark gap between cells.
void Gap(Canvas& c) {
  // The box reaches half a unit past the tile's edge on every side, so border pixels are covered
  // fully instead of being thinned by the soft edge of the fill.
  FillSolid(c, [](V2 p) { return SdBox(p, centre, {24.5f, 24.5f}); }, rgb(26, 22, 20));
}

// Base for the movable blocks. The grain depends on position and seed, not on the frame, so the
// slab stays still while an animation plays over it. Skull passes its own colour and seed to get a
// darker stone.
void Sandstone(Canvas& c, Col base = pal::sand, int seed = 11) {
  Gap(c);
  Fill(c, SlabShape, [base, seed](V2 p, float) {
    float n = Fbm(p.x * 0.16f, p.y * 0.16f, seed, 4);
    // Casting the doubled position to int gives one hash value per half-unit cell, so a speck is a
    // small square, darkened where the hash exceeds 0.93.
    float speck = Hash01((int)(p.x * 2), (int)(p.y * 2), seed + 5) > 0.93f ? -0.07f : 0.f;
    // The sine gives a layer about every 12.6 units down the slab. Adding the noise to its phase
    // makes the layers waver instead of running dead level.
    float strata = 0.04f * std::sin(p.y * 0.5f + n * 6);
    float light = BevelLight(SlabShape, p, 4.5f, 1.2f);
    Col col = scale(base, 0.82f + 0.32f * n + speck + strata);
    // The factor starts at 0.55, so a part of the bevel that gets no light still shows stone
    // colour rather than black.
    return scale(col, 0.55f + 0.45f * light);
  });
}

// Two fills whose order matters: a shadow disc shifted to the lower right and 0.4 larger, then the
// dome, which leaves just a crescent of the shadow showing.
void Rivet(Canvas& c, V2 at, float r) {
  Fill(c, [at, r](V2 p) { return SdCircle(p, at + V2{0.6f, 0.8f}, r + 0.4f); },
       [](V2, float) { return rgb(20, 26, 32, 0.7f); });
  Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); }, [at, r](V2 p, float) {
    V2 d = (p - at) * (1.f / r);
    // Height of a unit hemisphere above this point, used as the part of the normal that faces the
    // viewer. On the soft edge dot(d, d) can pass 1, and the max keeps the root from becoming NaN.
    float z = std::sqrt(std::max(0.f, 1 - dot(d, d)));
    // Dot product with a light direction of nearly unit length from the upper left, so l comes
    // close to 1 where the dome faces the light.
    float l = clamp01(-0.5f * d.x - 0.6f * d.y + 0.62f * z);
    // The high power shrinks the highlight to a small spot: l = 0.9 gives about 0.28, l = 0.8 only
    // about 0.07.
    float shine = std::pow(l, 12.f);
    return add(scale(rgb(150, 168, 182), 0.45f + 0.7f * l), shine * 0.6f);
  });
}

}  // namespace

// Paints plate, engraved line and rivets in that order, each over the last. It draws no gap around
// itself, which is why Steel calls Gap first. The rivets argument works as a flag: zero gives
// none, another value gives four.
void DrawSteelPlate(Canvas& c, V2 ctr, V2 half, float radius, int rivets) {
  auto shape = [ctr, half, radius](V2 p) { return SdBox(p, ctr, half, radius); };
  Fill(c, shape, [shape](V2 p, float) {
    // The noise changes slowly along x and quickly along y, which stretches it into horizontal
    // brush streaks.
    float brush = Fbm(p.x * 0.05f, p.y * 1.3f, 71, 3);
    float sheen = 0.1f * std::sin((p.x + p.y) * 0.09f);
    float light = BevelLight(shape, p, 3.f, 1.4f);
    Col col = scale(pal::steel, 0.86f + 0.24f * brush + sheen);
    return scale(col, 0.5f + 0.5f * light);
  });
  // An engraved border inside the bevel.
  float inset = std::min(half.x, half.y) * 0.78f;
  auto groove = [ctr, inset, radius](V2 p) {
    return std::fabs(SdBox(p, ctr, {inset, inset}, radius * 0.6f)) - 0.55f;
  };
  // Sampling a shape at p minus an offset moves the drawn shape by that offset; the shadows below
  // use the same trick. Here a pale copy goes 0.7 to the upper left, and the dark line drawn next
  // leaves its edge showing.
  Fill(c, [groove](V2 p) { return groove(p - V2{-0.7f, -0.7f}); },
       [](V2, float) { return rgb(210, 225, 235, 0.35f); });
  Fill(c, groove, [](V2, float) { return rgb(30, 40, 50, 0.6f); });
  if (rivets) {
    // On a block tile this is 23.2 - 5.3 = 17.9, so the rivets sit at about 6.1 and 41.9, almost
    // on the corners of the engraved square at 18.1. They are drawn after it and cover those
    // corners.
    float k = std::min(half.x, half.y) - 5.3f;
    Rivet(c, ctr + V2{-k, -k}, 2.1f);
    Rivet(c, ctr + V2{k, -k}, 2.1f);
    Rivet(c, ctr + V2{-k, k}, 2.1f);
    Rivet(c, ctr + V2{k, k}, 2.1f);
  }
}

namespace {

// Base of the fixed tiles. It fills the whole tile, so callers must run it before they draw their
// emblem.
void Steel(Canvas& c) {
  Gap(c);
  DrawSteelPlate(c, centre, {23.2f, 23.2f}, 3.5f, 1);
}

// A round recess in a block: dark inside, lit on its far rim.
void Recess(Canvas& c, V2 at, float r, Col inside) {
  Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); }, [at, r, inside](V2 p, float) {
    V2 d = (p - at) * (1.f / r);
    // The light is reversed compared with Rivet: brightness grows toward the lower right, so the
    // eye reads the disc as a hollow and not as a dome.
    float shade = 0.55f + 0.45f * clamp01(0.6f * d.x + 0.7f * d.y + 0.2f);
    // Falls from 1 at the centre to 0.5 at the rim.
    float depth = 1 - 0.5f * dot(d, d);
    return scale(inside, shade * depth);
  });
}

// The fixed floor, and what a taken gem, a taken coin and an opened lock
// leave behind: an empty tread plate, raised lozenges in a lattice and no
// emblem, so it never reads as the start or the exit.
void TreadPlate(Canvas& c) {
  Steel(c);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // The centres run 12.75, 20.25, 27.75, 35.25, which is symmetric about 24 on both axes.
      V2 at{12.75f + i * 7.5f, 12.75f + j * 7.5f};
      // Lozenges alternate between the two diagonals like the squares of a chessboard, so no two
      // side by side point the same way.
      float ang = (i + j) % 2 ? Pi / 4 : -Pi / 4;
      auto bump = [at, ang](V2 p) { return SdBox(rot(p - at, ang), {0, 0}, {4.4f, 1.9f}, 1.8f); };
      // A lozenge turned by 45 degrees reaches less than 4.5 units from its centre along each
      // axis, and its shadow is shifted by at most 0.9. The bounds of 6 before and 7 after hold
      // both; a larger lozenge needs wider bounds.
      Fill(c, [bump](V2 p) { return bump(p - V2{0.7f, 0.9f}); },
           [](V2, float) { return rgb(20, 28, 36, 0.55f); }, (int)at.x - 6, (int)at.y - 6,
           (int)at.x + 7, (int)at.y + 7);
      Fill(c, bump, [bump](V2 p, float) {
        return scale(rgb(150, 168, 184), 0.6f + 0.45f * BevelLight(bump, p, 1.6f, 1.f));
      }, (int)at.x - 6, (int)at.y - 6, (int)at.x + 7, (int)at.y + 7);
    }
}

// ---- exit and start
// The exit: a round pit behind a brass ring, dark and deep, a chevron
// pointing down into it.
void Exit(Canvas& c) {
  Steel(c);
  V2 at{24, 24};
  Fill(c, [at](V2 p) { return SdCircle(p, at + V2{1, 1.5f}, 18.f); },
       [](V2, float) { return rgb(10, 14, 20, 0.55f); });
  // Brass ring.
  auto ring = [at](V2 p) { return SdCircle(p, at, 17.5f); };
  // Filled as a full disc. The pit of radius 13.5 drawn over it leaves a ring 4 units wide.
  Fill(c, ring, [at, ring](V2 p, float) {
    V2 d = (p - at) * (1 / 17.5f);
    float l = clamp01(0.5f - 0.45f * d.x - 0.55f * d.y);
    return scale(mix(pal::goldDeep, pal::goldLight, l), 0.7f + 0.35f * BevelLight(ring, p, 2.f));
  });
  // The pit: near black at its rim, a green glow deep down.
  Fill(c, [at](V2 p) { return SdCircle(p, at, 13.5f); }, [at](V2 p, float) {
    float r = len(p - at) / 13.5f;
    float ang = std::atan2(p.y - at.y, p.x - at.x);
    // Three arms that twist with the radius. The angle must be multiplied by a whole number, or a
    // seam would show where atan2 jumps from pi to -pi.
    float swirl = 0.5f + 0.5f * std::sin(ang * 3 + r * 9);
    Col deep = rgb(2, 14, 8), glow = rgb(90, 230, 130);
    // The glow reaches zero at r = 1 / 1.15, about 0.87, so the outer part of the pit keeps its
    // dark colour and the power draws the light toward the middle.
    float g = std::pow(clamp01(1 - r * 1.15f), 2.2f) * (0.7f + 0.3f * swirl);
    // The far (lower right) wall of the pit catches a little light.
    float wall = smooth(0.75f, 1.f, r) * clamp01(0.3f + 0.5f * (p.x - at.x + p.y - at.y) / 13.5f);
    return add(mix(deep, glow, g), wall * 0.12f);
  });
  // A downward chevron into the pit.
  V2 chev[6] = {{16.5f, 18.5f}, {24, 26}, {31.5f, 18.5f}, {31.5f, 23.5f}, {24, 31}, {16.5f, 23.5f}};
  auto chevron = [chev](V2 p) { return SdPolygon(p, chev, 6); };
  // Subtracting 1 from the distance grows the chevron by one unit all round, and the bright
  // chevron drawn on top turns that into an outline.
  Fill(c, [chevron](V2 p) { return chevron(p) - 1.f; }, [](V2, float) { return rgb(0, 20, 8, 0.8f); });
  Fill(c, chevron,
       [](V2 p, float) { return mix(rgb(255, 255, 255), rgb(150, 250, 180), (p.y - 18) / 13); });
}

// The start: a four-pointed star raised on the plate, pointing every way
// the marble may set out, with the ring the marble rests in.
void Start(Canvas& c) {
  Steel(c);
  V2 at{24, 24};
  V2 star[8];
  // Vertices alternate between radius 19.5 and 8 in steps of 45 degrees. The turn of -Pi/2 puts
  // the first one straight up, since y grows downward: k = 0 lands at (24, 4.5) and k = 1 at about
  // (29.7, 18.3).
  for (int k = 0; k < 8; ++k) {
    float a = k * Pi / 4 - Pi / 2;
    float r = k % 2 ? 8.f : 19.5f;
    star[k] = at + V2{std::cos(a), std::sin(a)} * r;
  }
  auto shape = [star](V2 p) { return SdPolygon(p, star, 8); };
  // A compass ring behind the star.
  Fill(c, [at](V2 p) { return std::fabs(SdCircle(p, at, 13.f)) - 2.f; },
       [](V2, float) { return rgb(10, 20, 44, 0.85f); });
  // The dark band below has a half width of 2 and this one 1.1, which leaves 0.9 of dark edging on
  // both sides.
  Fill(c, [at](V2 p) { return std::fabs(SdCircle(p, at, 13.f)) - 1.1f; }, [at](V2 p, float) {
    V2 d = (p - at) * (1 / 13.f);
    return mix(rgb(70, 130, 220), rgb(190, 225, 255), clamp01(0.5f - 0.5f * d.x - 0.5f * d.y));
  });
  Fill(c, [shape](V2 p) { return shape(p - V2{1.2f, 1.6f}) - 0.6f; },
       [](V2, float) { return rgb(8, 14, 30, 0.6f); });
  Fill(c, [shape](V2 p) { return shape(p) - 1.1f; }, [](V2, float) { return rgb(12, 26, 60); });
  Fill(c, shape, [shape, at](V2 p, float) {
    // Each point is ridged along its middle: lit on one flank, shaded on the other.
    V2 d = p - at;
    // The larger component of d tells which arm this point is on. The sign then picks the flank
    // that lies clockwise of the arm's middle: the right side of the upper arm, the lower side of
    // the right one. That flank keeps full light and the other gets 0.72.
    float ridge = (std::fabs(d.x) < std::fabs(d.y)) ? (d.x * (d.y < 0 ? 1 : -1)) : (d.y * (d.x > 0 ? 1 : -1));
    float flank = ridge > 0 ? 1.f : 0.72f;
    float light = BevelLight(shape, p, 2.2f, 1.2f);
    Col col = mix(rgb(150, 205, 255), rgb(60, 130, 230), clamp01(len(d) / 19.5f));
    return scale(col, (0.6f + 0.45f * light) * flank);
  });
  // The rest ring: a dark socket with a bright rim.
  Fill(c, [at](V2 p) { return SdCircle(p, at, 7.5f); }, [at](V2 p, float) {
    float r = len(p - at) / 7.5f;
    return mix(rgb(16, 40, 90), rgb(40, 90, 170), r * r);
  });
  Fill(c, [at](V2 p) { return std::fabs(SdCircle(p, at, 7.5f)) - 1.1f; },
       [](V2, float) { return rgb(225, 245, 255); });
  Fill(c, [at](V2 p) { return SdCircle(p, at - V2{1.2f, 1.2f}, 2.2f); },
       [](V2, float) { return rgb(235, 250, 255); });
}

// ---- arrows: chevrons running along a groove in the stone
void Arrow(Canvas& c, int dir, int f) {
  Sandstone(c);
  // dir: 0 up, 1 down, 2 left, 3 right. Work in a frame where the arrow
  // points up: local u across, v along (v grows against the arrow).
  auto toLocal = [dir](V2 p) -> V2 {
    // Each case is a pure rotation, so distances measured in the local frame hold on the tile as
    // well. For left, the local v is q.x, which grows to the right, against the arrow.
    V2 q = p - centre;
    switch (dir) {
      case 0: return q;
      case 1: return {-q.x, -q.y};
      case 2: return {-q.y, q.x};
      default: return {q.y, -q.x};
    }
  };
  auto groove = [toLocal](V2 p) {
    V2 q = toLocal(p);
    return SdBox(q, {0, 0}, {10.5f, 19.5f}, 5.f);
  };
  Fill(c, groove, [groove](V2 p, float) {
    // The negated distance swaps inside and outside for the bevel, so the channel is lit as sunken
    // while the chevrons stand raised.
    float light = BevelLight([groove](V2 q) { return -groove(q) - 0.01f; }, p, 2.5f, 1.f);
    return scale(rgb(78, 58, 40), 0.6f + 0.4f * light);
  });
  // The shift equals f, one unit per frame. Chevrons are spaced 16 units apart and there are 16
  // frames, so the step after the last frame matches the first and the loop has no jump. Spacing
  // and frame count must stay equal.
  float shift = (f / 16.f) * 16.f;
  for (int k = -1; k < 3; ++k) {
    float v0 = 20.f - k * 16.f - shift;  // the chevron's tip, moving up
    // Fade in at the bottom of the groove and out at the top.
    float fade = clamp01((v0 + 19.f) / 9.f) * clamp01((21.f - v0) / 9.f);
    if (fade <= 0) continue;
    auto chev = [toLocal, v0](V2 p) {
      V2 q = toLocal(p);
      q.y -= v0;
      // The outline spans v0 - 9 to v0 + 5 along the groove. The colour ramp below relies on those
      // 14 units, running from yellow at the front to orange at the tail ends.
      V2 pts[6] = {{0, -9}, {9, 0}, {9, 5}, {0, -4}, {-9, 5}, {-9, 0}};
      return SdPolygon(q, pts, 6);
    };
    // Adding 0.8 to the groove's distance shrinks it, so chevrons are clipped a little inside the
    // walls even where they are as wide as the channel.
    Fill(c, [chev, groove](V2 p) { return Inter(chev(p), groove(p) + 0.8f); },
         [chev, fade, toLocal, v0](V2 p, float) {
           float light = BevelLight(chev, p, 1.8f, 1.2f);
           V2 q = toLocal(p);
           float t = clamp01((q.y - v0 + 9) / 14);
           Col col = mix(rgb(255, 200, 70), rgb(230, 90, 30), t);
           return alpha(scale(col, 0.6f + 0.45f * light), fade);
         });
  }
}

// ---- skull on dark basalt: it hovers, its jaw chatters, its eyes burn.
void Skull(Canvas& c, int f) {
  Sandstone(c, rgb(92, 68, 88), 23);
  // One full turn over 32 frames. The motions below multiply ph by whole numbers, which lets the
  // last frame run into the first: the eyes pulse twice and the jaw opens four times per loop,
  // widest at frame 4.
  float ph = 2 * Pi * f / 32.f;
  float pulse = 0.5f + 0.5f * std::sin(ph * 2);
  // Negative is up, so the skull rises during the first half of the loop, by at most 2.2 units.
  float bob = -2.2f * std::sin(ph);
  float jaw = 1.6f * (0.5f - 0.5f * std::cos(ph * 4));
  V2 at{24, 20.5f + bob};
  auto cranium = [at](V2 p) {
    float dome = SdCircle(p, at, 11.5f);
    float cheeks = SdBox(p, at + V2{0, 6}, {9.5f, 4.f}, 3.f);
    return SmoothUnion(dome, cheeks, 2.f);
  };
  V2 jawAt = at + V2{0, 11.5f + jaw};
  auto jawShape = [jawAt](V2 p) { return SdBox(p, jawAt, {6.5f, 4.f}, 2.5f); };
  // The joined outline serves the drop shadow, so jaw and cranium cast a single one instead of
  // darkening twice where they overlap.
  auto head = [cranium, jawShape](V2 p) { return Union(cranium(p), jawShape(p)); };
  // The shadow stays on the stone, smaller and fainter as the skull rises.
  float lift = 0.5f - 0.5f * bob / 2.2f;
  // The ellipse has a fixed place and takes no part in the bob. Its opacity runs from 0.65 with
  // the skull at its lowest to 0.35 at its highest.
  Fill(c, [](V2 p) { return SdEllipse(p, {25, 40}, 10.f, 3.f); },
       [lift](V2, float) { return rgb(20, 8, 16, 0.65f - 0.3f * lift); });
  Fill(c, [head](V2 p) { return head(p - V2{1.2f, 1.6f}); },
       [](V2, float) { return rgb(20, 8, 16, 0.5f); });
  // Builds a paint function for a given shape. The shape is copied into the returned lambda, so it
  // stays valid after this call ends.
  auto bone = [](auto shape) {
    return [shape](V2 p, float) {
      return scale(rgb(236, 226, 200), 0.5f + 0.5f * BevelLight(shape, p, 5.f, 1.2f));
    };
  };
  Fill(c, jawShape, bone(jawShape));
  // The dark gap of the open mouth, then the skull over it.
  Fill(c, [at, jawAt](V2 p) { return SdBox(p, (at + V2{0, 9.5f} + jawAt) * 0.5f, {6.f, 1.5f + 0.5f * (jawAt.y - at.y - 11.5f)}, 1.f); },
       [](V2, float) { return rgb(40, 14, 20); });
  Fill(c, cranium, bone(cranium));
  Col glow = mix(rgb(140, 10, 10), rgb(255, 120, 50), pulse);
  for (int s = -1; s <= 1; s += 2) {
    V2 eye = at + V2{s * 4.6f, 1.5f};
    Fill(c, [eye](V2 p) { return SdCircle(p, eye, 6.5f); }, [eye, glow, pulse](V2 p, float) {
      float r = len(p - eye) / 6.5f;
      return alpha(glow, 0.45f * pulse * (1 - r));
    });
    Fill(c, [eye](V2 p) { return SdEllipse(p, eye, 3.6f, 3.9f); }, [eye, glow, pulse](V2 p, float) {
      float r = len(p - eye) / 3.6f;
      // The pulse slows the fade to dark: at pulse 0 the socket is fully dark from r = 0.71
      // outward, at pulse 1 it is still 0.7 of the way there at the edge.
      return mix(glow, rgb(20, 0, 0), clamp01(r * (1.4f - 0.7f * pulse)));
    });
  }
  V2 nose[3] = {at + V2{0, 4.5f}, at + V2{2, 8}, at + V2{-2, 8}};
  FillSolid(c, [nose](V2 p) { return SdPolygon(p, nose, 3); }, rgb(40, 20, 24));
  // Five tooth lines in each row. The upper ones are tied to the cranium and the lower ones to the
  // jaw, so the rows part as the mouth opens.
  for (int k = -2; k <= 2; ++k) {
    float x = 24 + k * 2.6f;
    float top = at.y + 9.5f, bottom = jawAt.y + 2.5f;
    Fill(c, [x, top](V2 p) { return SdSegment(p, {x, top}, {x, top + 1.5f}, 0.45f); },
         [](V2, float) { return rgb(60, 40, 40); });
    Fill(c, [x, bottom](V2 p) { return SdSegment(p, {x, bottom - 3.f}, {x, bottom}, 0.45f); },
         [](V2, float) { return rgb(60, 40, 40); });
  }
}

// ---- gem on steel
void Gem(Canvas& c, int f) {
  Steel(c);
  Fill(c, [](V2 p) { return SdCircle(p, {25, 26}, 15.5f); },
       [](V2, float) { return rgb(10, 20, 30, 0.45f); });
  // Sixteen frames turn the light once around; phase 1 would repeat phase 0, so the loop closes.
  DrawGem(c, centre, 15.f, rgb(40, 190, 220), rgb(210, 255, 255), 0, f / 16.f);
}

void Warp(Canvas& c) {
  Sandstone(c);
  V2 at{24, 24};
  Recess(c, at, 17.f, rgb(40, 20, 70));
  Fill(c, [at](V2 p) { return SdCircle(p, at, 15.f); }, [at](V2 p, float) {
    V2 d = p - at;
    float r = len(d) / 15.f;
    float ang = std::atan2(d.y, d.x);
    // The logarithm of the radius winds the three arms into a spiral that tightens toward the
    // centre. The added 0.05 keeps the logarithm finite at r = 0.
    float arms = 0.5f + 0.5f * std::sin(ang * 3 - std::log(r + 0.05f) * 5.f);
    float core = std::pow(clamp01(1 - r), 2.f);
    Col col = mix(rgb(50, 10, 90), rgb(200, 120, 255), arms * (1 - r * 0.6f));
    return mix(col, rgb(255, 240, 255), core);
  });
  Fill(c, [at](V2 p) { return std::fabs(SdCircle(p, at, 16.f)) - 1.f; },
       [](V2, float) { return rgb(220, 170, 255, 0.8f); });
}

// ---- stones and their crumbling (stage 0 whole, 1..5 crumbling, 5 gone)
void Stones(Canvas& c, int stage) {
  // Stage 5 takes its own path and returns early. The other stages layer cracks, stones and dust,
  // all driven by t, which runs from 0 to 0.8.
  Sandstone(c);
  float t = stage / 5.f;
  if (stage == 5) {
    // Gone: a shallow dent full of grit where the pile stood.
    auto dent = [](V2 p) {
      // Noise added to the ellipse's distance pushes the outline in and out, giving the dent a
      // ragged edge.
      float wob = 2.5f * (Fbm(p.x * 0.15f, p.y * 0.15f, 61, 3) - 0.5f) * 2;
      return SdEllipse(p, {24, 25}, 15.5f, 13.5f) + wob;
    };
    Fill(c, dent, [dent](V2 p, float) {
      float light = BevelLight([dent](V2 q) { return -dent(q) - 0.01f; }, p, 3.f, 1.2f);
      float grit = Hash01((int)(p.x * 1.5f), (int)(p.y * 1.5f), 17) > 0.8f ? 0.85f : 1.f;
      return scale(rgb(150, 124, 88), (0.55f + 0.45f * light) * grit);
    });
    const V2 crack[][2] = {{{10, 20}, {4, 14}}, {{37, 14}, {44, 8}}, {{38, 35}, {44, 41}}, {{12, 34}, {6, 42}}};
    for (const auto& k : crack) {
      V2 a = k[0], b = k[1];
      // The pale copy, shifted to the lower right, goes down first. The dark crack over it leaves
      // a lit lip that makes the line look cut in.
      Fill(c, [a, b](V2 p) { return SdSegment(p - V2{0.6f, 0.6f}, a, b, 0.5f); },
           [](V2, float) { return rgb(235, 215, 175, 0.5f); });
      Fill(c, [a, b](V2 p) { return SdSegment(p, a, b, 0.5f); },
           [](V2, float) { return rgb(70, 50, 32, 0.85f); });
    }
    const V2 pebbles[5] = {{18, 21}, {29, 27}, {22, 31}, {31, 19}, {15, 29}};
    for (int k = 0; k < 5; ++k) {
      V2 at = pebbles[k];
      float r = 1.5f + 1.2f * Hash01(k, 1, 8);
      Fill(c, [at, r](V2 p) { return SdCircle(p, at + V2{0.6f, 0.8f}, r); },
           [](V2, float) { return rgb(50, 36, 24, 0.6f); });
      Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); }, [at, r](V2 p, float) {
        V2 d = (p - at) * (1 / r);
        return scale(rgb(150, 146, 138), 0.55f + 0.5f * clamp01(-d.x * 0.6f - d.y * 0.7f + 0.4f));
      });
    }
    return;
  }
  // Cracks in the slab as the pile gives way.
  if (stage > 0) {
    const V2 crack[][2] = {{{24, 24}, {9, 12}}, {{24, 24}, {40, 9}},  {{24, 24}, {38, 40}},
                           {{24, 24}, {8, 36}}, {{9, 12}, {5, 20}},   {{38, 40}, {44, 33}}};
    // Stage 1 shows two cracks and stage 4 five. Order in the table matters: the first four start
    // at the centre, and the later entries continue from the ends of earlier ones, so a branch
    // must come after its trunk.
    int n = std::min(6, 1 + stage);
    for (int k = 0; k < n; ++k) {
      V2 a = crack[k][0], b = crack[k][1];
      Fill(c, [a, b](V2 p) { return SdSegment(p, a, b, 0.55f); },
           [](V2, float) { return rgb(58, 40, 26, 0.9f); });
    }
  }
  struct Cob {
    float x, y, rx, ry;
  };
  // Later stones overlap earlier ones, so the order here is the stacking order. The loop below
  // counts to 7 and must match the number of entries.
  const Cob cobs[] = {{15, 16, 8, 7},  {31, 14, 9, 7.5f}, {24, 26, 9.5f, 8}, {12, 31, 7, 7},
                      {36, 30, 8, 7.5f}, {22, 38, 8, 6},   {36, 40, 5.5f, 4.5f}};
  for (int k = 0; k < 7; ++k) {
    Cob b = cobs[k];
    // Stones shrink at three different rates while they drift outward from the tile's centre. At
    // stage 4, t is 0.8: stone 0 keeps about 0.9 of its size and moves from (15, 16) to about
    // (12.8, 14.1).
    float shrink = 1 - 0.13f * t * (1 + (k % 3));
    V2 at{b.x + (b.x - 24) * 0.3f * t, b.y + (b.y - 24) * 0.3f * t};
    float rx = b.rx * shrink, ry = b.ry * shrink;
    float g = 0.78f + 0.22f * Hash01(k, 3, 9);
    Col tone = k % 3 == 0 ? rgb(150, 140, 124) : (k % 3 == 1 ? rgb(128, 128, 126) : rgb(160, 150, 138));
    Fill(c, [at, rx, ry](V2 p) { return SdEllipse(p, at + V2{1, 1.5f}, rx, ry); },
         [](V2, float) { return rgb(40, 30, 20, 0.6f); });
    Fill(c, [at, rx, ry](V2 p) { return SdEllipse(p, at, rx, ry); },
         [at, rx, ry, g, k, stage, tone](V2 p, float) {
           V2 d{(p.x - at.x) / rx, (p.y - at.y) / ry};
           float z = std::sqrt(std::max(0.f, 1 - dot(d, d)));
           float l = clamp01(-0.5f * d.x - 0.6f * d.y + 0.65f * z);
           // Each stone has its own noise seed, so the mottling does not run on from one stone
           // into the next.
           float n = Fbm(p.x * 0.4f, p.y * 0.4f, 40 + k, 3);
           Col base = scale(tone, 0.85f + 0.3f * n);
           float shine = std::pow(l, 6.f) * 0.25f;
           Col col = add(scale(base, g * (0.3f + 0.95f * l)), shine);
           // Split lines across the stones while they crumble.
           if (stage > 0 && std::fabs(d.x + 0.3f * d.y + 0.2f * (k % 2)) < 0.03f + 0.03f * stage)
             col = scale(col, 0.4f);
           return col;
         });
  }
  // Dust rising.
  for (int k = 0; k < 8 * stage; ++k) {
    V2 at{6 + 36 * Hash01(k, stage, 3), 6 + 36 * Hash01(k, stage, 4)};
    float r = 0.7f + 1.2f * Hash01(k, stage, 5);
    Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); },
         [](V2, float) { return rgb(225, 205, 170, 0.55f); });
  }
}

// ---- bomb with a burning fuse
void Bomb(Canvas& c, int f) {
  Sandstone(c);
  V2 at{23, 27};
  float ph = 2 * Pi * f / 16.f;
  Fill(c, [at](V2 p) { return SdEllipse(p, at + V2{2, 9}, 13, 4.5f); },
       [](V2, float) { return rgb(40, 28, 18, 0.55f); });
  Fill(c, [at](V2 p) { return SdCircle(p, at, 13.f); }, [at, ph](V2 p, float) {
    V2 d = (p - at) * (1 / 13.f);
    float z = std::sqrt(std::max(0.f, 1 - dot(d, d)));
    float l = clamp01(-0.5f * d.x - 0.65f * d.y + 0.57f * z);
    float shine = std::pow(l, 18.f);
    float heat = 0.08f + 0.06f * std::sin(ph);
    Col col = add(scale(rgb(50, 54, 66), 0.25f + 0.9f * l), shine * 0.9f);
    // Adds red where the sphere turns away from the viewer: nothing at the middle, where z is 1,
    // and up to 0.21 at the rim when the heat peaks.
    col.r += heat * (1 - z) * 1.5f;
    return col;
  });
  // Fuse cap.
  V2 cap = at + V2{8, -9};
  auto capShape = [cap](V2 p) {
    V2 q = rot(p - cap, -0.75f);
    return SdBox(q, {0, 0}, {3.5f, 2.6f}, 0.8f);
  };
  Fill(c, capShape, [capShape](V2 p, float) {
    return scale(rgb(150, 140, 120), 0.5f + 0.5f * BevelLight(capShape, p, 1.5f));
  });
  // Fuse: a short curve.
  V2 f0 = cap + V2{1.5f, -2}, f1 = f0 + V2{3, -4}, f2 = f1 + V2{4, -1.5f};
  Fill(c, [f0, f1, f2](V2 p) { return Union(SdSegment(p, f0, f1, 1.1f), SdSegment(p, f1, f2, 1.1f)); },
       [](V2, float) { return rgb(200, 170, 110); });
  // The spark at its end, flickering.
  V2 s = f2;
  // The two sines can take away at most 2.4, so the size stays at 0.8 or more and the division by
  // it in the core's paint cannot hit zero.
  float size = 3.2f + 1.6f * std::sin(ph * 2) + 0.8f * std::sin(ph * 3 + 1);
  for (int k = 0; k < 6; ++k) {
    float a = k * Pi / 3 + ph + 0.4f * std::sin(ph * 2 + k);
    // The frame number in the hash gives each ray a new length every frame. This flicker still
    // loops, because it depends on the frame index alone.
    float l = size * (0.7f + 0.5f * Hash01(k, f, 8));
    V2 e = s + V2{std::cos(a), std::sin(a)} * l;
    Fill(c, [s, e](V2 p) { return SdSegment(p, s, e, 0.5f); },
         [](V2, float) { return rgb(255, 230, 120, 0.9f); });
  }
  Fill(c, [s, size](V2 p) { return SdCircle(p, s, size * 0.5f); }, [s, size](V2 p, float) {
    return mix(rgb(255, 255, 230), rgb(255, 150, 40), len(p - s) / (size * 0.5f));
  });
}

// ---- key, swinging gently with a glint running along it
void Key(Canvas& c, int f) {
  Sandstone(c);
  float ph = 2 * Pi * f / 32.f;
  float swing = 0.22f * std::sin(ph);
  V2 pivot{24, 24};
  // Rotates the sample point instead of the key, so the parts below are written for a key lying
  // flat along x with its bow at the left. The constant 0.6 is the resting tilt and swing moves it
  // by 0.22 radians either way.
  auto toKey = [pivot, swing](V2 p) { return rot(p - pivot, -swing - 0.6f); };
  auto keyShape = [toKey](V2 p) {
    V2 q = toKey(p);
    float bow = Cut(SdCircle(q, {-11, 0}, 7.f), SdCircle(q, {-11, 0}, 3.f));
    float shaft = SdBox(q, {4, 0}, {11.5f, 2.1f}, 1.f);
    float bit1 = SdBox(q, {12, 4}, {1.6f, 3.f}, 0.5f);
    float bit2 = SdBox(q, {7, 3.5f}, {1.4f, 2.5f}, 0.5f);
    return Union(Union(bow, shaft), Union(bit1, bit2));
  };
  // The offset is applied before the rotation, so the shadow falls to the lower right however the
  // key is turned.
  Fill(c, [keyShape](V2 p) { return keyShape(p - V2{1.2f, 1.8f}); },
       [](V2, float) { return rgb(50, 34, 20, 0.6f); });
  // Runs from -22 at frame 0 to 22 at frame 16 and back, measured along the shaft, so the glint
  // follows the key's own axis while it swings.
  float glintPos = -22 + 44 * (0.5f - 0.5f * std::cos(ph));
  Fill(c, keyShape, [keyShape, toKey, glintPos](V2 p, float) {
    float light = BevelLight(keyShape, p, 2.2f, 1.4f);
    V2 q = toKey(p);
    float glint = std::exp(-std::pow((q.x - glintPos) / 3.f, 2.f));
    Col col = mix(pal::goldDeep, pal::gold, clamp01(light - 0.3f));
    return add(scale(col, 0.6f + 0.4f * light), glint * 0.45f);
  });
}

// ---- padlock on steel: it rattles on its shackle, its keyhole and a
// warning halo pulse red.
void Lock(Canvas& c, int f) {
  Steel(c);
  float ph = 2 * Pi * f / 16.f;
  float pulse = 0.5f + 0.5f * std::sin(ph);
  // A rattle: a swing with a quicker shiver on it, about the shackle's top.
  float swing = 0.07f * std::sin(ph) + 0.02f * std::sin(ph * 3);
  const V2 pivot{24, 10};
  // Takes a tile point into the lock's resting position. Shackle, body, band and keyhole all
  // sample through it, so they turn as one piece; the halo behind them does not and stays still.
  auto toLock = [pivot, swing](V2 p) { return rot(p - pivot, -swing) + pivot; };
  Fill(c, [](V2 p) { return SdCircle(p, {24, 31}, 17.f); }, [pulse](V2 p, float) {
    float r = len(p - V2{24, 31}) / 17.f;
    return rgb(255, 60, 30, (0.12f + 0.3f * pulse) * (1 - r) * (1 - r) * (1 - r));
  });
  auto shackle = [](V2 p) {
    // A ring 4.4 units thick, cut to its upper part by the intersection with y below 21. The legs
    // carry it on down to 24, and the body, whose top is at 21.5, is drawn later and hides their
    // ends.
    float ring = std::fabs(SdCircle(p, {24, 18}, 8.f)) - 2.2f;
    return Inter(ring, p.y - 21.f);
  };
  auto legs = [](V2 p) {
    return Union(SdBox(p, {16, 21}, {2.2f, 3.f}), SdBox(p, {32, 21}, {2.2f, 3.f}));
  };
  auto shape = [shackle, legs, toLock](V2 p) {
    V2 q = toLock(p);
    return Union(shackle(q), legs(q));
  };
  Fill(c, shape, [shape](V2 p, float) {
    return scale(rgb(200, 206, 214), 0.45f + 0.55f * BevelLight(shape, p, 1.8f, 1.3f));
  });
  auto body = [toLock](V2 p) { return SdBox(toLock(p), {24, 31}, {12.f, 9.5f}, 2.5f); };
  Fill(c, [body](V2 p) { return body(p - V2{1, 1.5f}); },
       [](V2, float) { return rgb(10, 14, 20, 0.55f); });
  Fill(c, body, [body, toLock](V2 p, float) {
    float light = BevelLight(body, p, 3.f, 1.3f);
    // A riveted band across the body.
    V2 q = toLock(p);
    float band = std::fabs(q.y - 25.5f) < 1.2f ? 0.75f : 1.f;
    return scale(rgb(150, 40, 36), (0.5f + 0.55f * light) * band);
  });
  // Keyhole glowing.
  Col glow = mix(rgb(90, 10, 0), rgb(255, 150, 80), pulse);
  auto hole = [toLock](V2 p) {
    V2 q = toLock(p);
    return Union(SdCircle(q, {24, 30}, 2.8f), SdBox(q, {24, 34.5f}, {1.3f, 3.2f}));
  };
  Fill(c, [hole](V2 p) { return hole(p) - 0.8f; }, [](V2, float) { return rgb(30, 6, 4); });
  Fill(c, hole, [glow](V2, float) { return glow; });
  // Drawn last so that its glow lies over the body as well as the keyhole. It fades to nothing at
  // the edge of the circle, which hides the boundary.
  Fill(c, [toLock](V2 p) { return SdCircle(toLock(p), {24, 32}, 8.f); },
       [glow, pulse, toLock](V2 p, float) {
         float r = len(toLock(p) - V2{24, 32}) / 8.f;
         return alpha(glow, 0.35f * pulse * (1 - r));
       });
}

// ---- spinning coins (small silver, large gold)
void Coin(Canvas& c, int f, bool large) {
  Steel(c);
  float r = large ? 15.f : 10.5f;
  float th = 2 * Pi * f / 32.f;
  float cs = std::cos(th);
  // The width follows the cosine of the turn. At frame 8 the coin is edge-on and the cosine is
  // about zero; the floor of 1.2 keeps a sliver of face and keeps the division by rx in the paint
  // finite.
  float rx = std::max(1.2f, r * std::fabs(cs));
  float thick = large ? 2.6f : 2.f;
  float edgeDir = std::sin(th) >= 0 ? 1.f : -1.f;
  // The side is hidden when the coin faces the viewer and shows its full thickness when it is
  // edge-on.
  float edgeOff = thick * std::fabs(std::sin(th));
  V2 at{24, 24};
  Col face = large ? pal::gold : rgb(222, 128, 70);
  Col faceDeep = large ? pal::goldDeep : rgb(120, 52, 26);
  Col faceLight = large ? pal::goldLight : rgb(255, 206, 160);
  // Shadow.
  Fill(c, [at, r](V2 p) { return SdEllipse(p, at + V2{1.5f, r + 3}, r * 0.9f, 2.5f); },
       [](V2, float) { return rgb(10, 16, 24, 0.4f); });
  // The rim seen edge-on: the coin's side, behind the face.
  V2 back = at + V2{edgeDir * edgeOff, 0};
  // Front and back ellipses joined by a box between their centres, which together give the outline
  // of a thick disc seen at an angle.
  auto side = [at, back, rx, r](V2 p) {
    float a = SdEllipse(p, at, rx, r), b = SdEllipse(p, back, rx, r);
    float band = SdBox(p, (at + back) * 0.5f, {std::fabs(back.x - at.x) * 0.5f, r});
    return Union(Union(a, b), band);
  };
  Fill(c, side, [faceDeep](V2 p, float) {
    float stripes = 0.85f + 0.15f * std::sin(p.y * 3.f);
    return scale(faceDeep, stripes);
  });
  auto faceShape = [at, rx, r](V2 p) { return SdEllipse(p, at, rx, r); };
  Fill(c, faceShape, [at, rx, r, cs, face, faceDeep, faceLight, large, th](V2 p, float) {
    // Dividing by both radii maps the squeezed ellipse back to a unit disc, so rim and emblem keep
    // their proportions at every angle.
    V2 d{(p.x - at.x) / rx, (p.y - at.y) / r};
    float rr = len(d);
    // Raised rim.
    float rim = smooth(0.78f, 0.86f, rr);
    float tilt = 0.35f * std::sin(th);
    float l = clamp01(0.55f - 0.35f * d.y - 0.3f * d.x * (cs >= 0 ? 1 : -1) + tilt);
    Col col = mix(face, faceLight, l * 0.6f);
    col = mix(col, mix(faceDeep, faceLight, clamp01(0.5f - d.y * 0.6f)), rim * 0.7f);
    // The emblem: a star on the large coin, a ring on the small one, drawn
    // in the face's own coordinates so it turns with the coin.
    V2 q{d.x * (cs >= 0 ? 1 : -1), d.y};
    float emblem;
    if (large) {
      float ang = std::atan2(q.y, q.x) + Pi / 2;
      float k = std::cos(5 * ang);
      // The radius swings between 0.26 and 0.58 of the face five times around. The added Pi/2
      // above puts one of the points straight up.
      float star = len(q) - (0.42f + 0.16f * k);
      emblem = star;
    } else {
      emblem = std::fabs(len(q) - 0.42f) - 0.1f;
    }
    // Inside the emblem the metal is lightened, and a thin band of 0.06 around it is darkened to
    // make it stand out. The limit of 0.8 on rr keeps both off the raised rim.
    if (emblem < 0 && rr < 0.8f) col = scale(mix(col, faceLight, 0.35f), 1.08f);
    else if (emblem < 0.06f && rr < 0.8f) col = scale(col, 0.75f);
    return col;
  });
  // A glint that comes round once per turn.
  float g = std::pow(std::max(0.f, std::cos(th - 0.6f)), 24.f);
  // The glint peaks near frame 3 and the high power kills it within a few frames. Negative cosines
  // were set to zero first; with an even power they would light up a second time half a turn
  // later.
  if (g > 0.02f) {
    V2 s = at + V2{-rx * 0.35f, -r * 0.45f};
    for (int k = 0; k < 2; ++k) {
      V2 dir = k == 0 ? V2{1, 0} : V2{0, 1};
      float l = 5.5f * g;
      Fill(c, [s, dir, l](V2 p) { return SdSegment(p, s - dir * l, s + dir * l, 0.6f); },
           [g](V2, float) { return rgb(255, 255, 255, g); });
    }
  }
}

}  // namespace

// Maps a frame number to a tile and its animation step. The ranges join without gaps from 0 to
// 250, and a number outside them draws nothing. Arrows split by division: frame 40 gives 38 / 16 =
// 2, left, at step 6. The desktop icon uses frame 1, so moving the plain block would change it
// too.
void DrawBlockTile(Canvas& c, int frame) {
  if (frame == 0) Exit(c);
  else if (frame == 1) Sandstone(c);
  else if (frame >= 2 && frame < 66) Arrow(c, (frame - 2) / 16, (frame - 2) % 16);
  else if (frame >= 66 && frame < 98) Skull(c, frame - 66);
  else if (frame == 98) Start(c);
  else if (frame >= 99 && frame < 115) Gem(c, frame - 99);
  else if (frame == 115) TreadPlate(c);
  else if (frame == 116) Warp(c);
  else if (frame >= 117 && frame < 123) Stones(c, frame - 117);
  else if (frame >= 123 && frame < 139) Bomb(c, frame - 123);
  else if (frame >= 139 && frame < 171) Key(c, frame - 139);
  else if (frame >= 171 && frame < 187) Lock(c, frame - 171);
  else if (frame >= 187 && frame < 219) Coin(c, frame - 187, false);
  else if (frame >= 219 && frame < 251) Coin(c, frame - 219, true);
}

Sheet MakeBlocks() {
  Sheet s;
  s.name = "Blocks";
  // Frames are pushed in counting order, so a tile's index in the sheet is the same number that
  // DrawBlockTile takes.
  for (int f = 0; f < BlockFrames; ++f) {
    Canvas c = MakeCanvas(BlockSize, BlockSize);
    DrawBlockTile(c, f);
    // The backing colour equals the one in Gap, so pixels left partly transparent blend into the
    // seam between cells.
    s.frames.push_back(ToOpaque(c, rgb(26, 22, 20)));
  }
  return s;
}

}  // namespace art
