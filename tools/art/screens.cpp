// Full-screen pictures: the night sky behind the menu and the game, and the
// title picture.
#include <cmath>

#include "art.h"

namespace art {

namespace {

// Nebula clouds are kept away from where the HUD, the board and the lists
// sit: 0 there, 1 in the margins.
float Busy(float x, float y) {
  auto inside = [x, y](float x0, float y0, float x1, float y1, float soft) {
    float dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
    return smooth(-soft, soft, std::max(dx, dy));
  };
  float hud = inside(24, 14, 194, 432, 20);
  float board = inside(236, 48, 620, 432, 24);
  float lists = inside(32, 82, 302, 480, 16);
  float right = inside(326, 16, 606, 452, 16);
  return std::min(std::min(hud, board), std::min(lists, right));
}

}  // namespace

Canvas NightSky(int seed, bool calm, Col tint, float tintAmount) {
  Canvas c = MakeCanvas(ScreenWidth, ScreenHeight);
  Col low = mix(pal::nightHigh, tint, tintAmount * 0.8f);
  Col cloudA = mix(rgb(40, 120, 120), tint, tintAmount);
  Col cloudB = mix(rgb(100, 56, 150), scale(tint, 1.4f), tintAmount * 0.7f);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float t = y / (float)c.h;
      Col col = mix(pal::night, low, t * 0.85f + 0.08f * std::sin(x * 0.006f + 1));
      float n1 = Fbm(x * 0.005f, y * 0.007f, seed, 6);
      float n2 = Fbm(x * 0.009f + 7, y * 0.008f + 3, seed + 9, 6);
      float wisp = Fbm(x * 0.03f, y * 0.02f, seed + 21, 4);
      float cloud = smooth(0.42f, 0.78f, n1) * (0.7f + 0.6f * wisp);
      float cloud2 = smooth(0.48f, 0.82f, n2) * (0.7f + 0.6f * wisp);
      float room = calm ? 0.55f + 0.45f * Busy((float)x, (float)y) : 1.f;
      col = mix(col, cloudA, clamp01(cloud * 0.42f * room));
      col = mix(col, cloudB, clamp01(cloud2 * 0.36f * room));
      // A glow low on the horizon.
      col = add(col, 0.05f * std::pow(t, 3.f));
      // Fine grain, so the 16-bit display dithers it smoothly.
      col = add(col, (Hash01(x, y, seed + 3) - 0.5f) * 0.012f);
      c.at(x, y) = {col.r, col.g, col.b, 1};
    }
  // A dark tray under the board, so holes read as depth.
  if (calm) {
    auto tray = [](V2 p) { return SdBox(p, {428, 240}, {197, 197}, 10); };
    Fill(c, tray, [](V2, float d) {
      float edge = smooth(-8, 0, d);
      return mix(rgb(0, 4, 10, 0.45f), rgb(110, 160, 170, 0.12f), edge * edge);
    });
  }
  // Still, faint stars behind the drifting ones the game draws.
  for (int i = 0; i < 260; ++i) {
    float x = Hash01(i, 1, seed) * ScreenWidth, y = Hash01(i, 2, seed) * ScreenHeight;
    float b = 0.25f + 0.6f * Hash01(i, 3, seed);
    if (calm && Busy(x, y) < 0.5f) b *= 0.5f;
    float r = 0.45f + 0.5f * Hash01(i, 4, seed);
    if (i % 37 == 0) r = 1.3f;
    Fill(c, [x, y, r](V2 p) { return SdCircle(p, {x, y}, r); },
         [b](V2, float) { return rgb(200, 220, 255, b); }, (int)x - 2, (int)y - 2, (int)x + 3, (int)y + 3);
  }
  return c;
}

Sheet MakeDefaultBackground() {
  Sheet s;
  s.name = "Default";
  s.keyed = 0;
  s.frames.push_back(ToOpaque(NightSky(501, true, pal::night, 0), pal::night));
  return s;
}

Sheet MakeTitle() {
  Canvas c = NightSky(777, false, pal::night, 0);
  // A glow behind the name.
  Fill(c, [](V2 p) { return SdEllipse(p, {320, 150}, 300, 90); }, [](V2, float d) {
    float k = clamp01(-d / 90.f);
    return rgb(60, 140, 130, 0.35f * k);
  });
  DrawLogoText(c, FontPath("DejaVuSans-Bold.ttf"), 104, "VANTREL", 320, 78, pal::goldLight,
               pal::goldDeep, 4.f);
  // A strip of the board below it: blocks of every kind, the marble on one.
  const int frames[2][7] = {{98, 1, 50, 99, 117, 139, 187},
                            {2, 116, 123, 219, 66, 171, 0}};
  const float tile = 64;
  float x0 = 320 - tile * 3.5f, y0 = 282;
  Canvas board = MakeCanvas(ScreenWidth, ScreenHeight);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 7; ++k) {
      board.s = tile / 48.f;
      board.ox = x0 + k * tile;
      board.oy = y0 + r * tile;
      board.bx0 = (int)board.ox;
      board.by0 = (int)board.oy;
      board.bx1 = (int)(board.ox + tile);
      board.by1 = (int)(board.oy + tile);
      DrawBlockTile(board, frames[r][k]);
    }
  board.s = 1;
  board.ox = board.oy = 0;
  board.bx1 = -1;
  DropShadow(c, board, 0, 0, 6, 8, 6, 0.7f);
  Paste(c, board, 0, 0);
  // The strip mirrored faintly in a glassy floor below it.
  int bottom = (int)(y0 + 2 * tile);
  for (int y = bottom + 2; y < ScreenHeight; ++y) {
    int src = bottom - 1 - (y - bottom - 2);
    float a = 0.28f * (1 - (y - bottom) / 60.f);
    if (a <= 0 || src < 0) break;
    for (int x = 0; x < ScreenWidth; ++x) {
      Col b = Straight(board.at(x, src));
      if (b.a <= 0) continue;
      Blend(c, x, y, mix(b, rgb(40, 90, 110), 0.3f), a * b.a);
    }
  }
  DrawMarble(c, {x0 + tile * 0.5f, y0 + tile * 0.5f - 1}, 25, 0.8f);
  // Sparkles around the name.
  const V2 sp[5] = {{92, 88}, {560, 72}, {520, 190}, {130, 200}, {330, 40}};
  for (int i = 0; i < 5; ++i) {
    V2 at = sp[i];
    float l = 9 + 6 * Hash01(i, 1, 4);
    for (int a = 0; a < 2; ++a) {
      V2 d = a ? V2{0, 1} : V2{1, 0};
      Fill(c, [at, d, l](V2 p) { return SdSegment(p, at - d * l, at + d * l, 0.35f + 0.12f * (l - len(p - at))); },
           [](V2, float) { return rgb(255, 250, 220, 0.9f); });
    }
    Fill(c, [at](V2 p) { return SdCircle(p, at, 2.f); }, [](V2, float) { return rgb(255, 255, 255); });
  }
  Sheet s;
  s.name = "Title";
  s.keyed = 0;
  s.frames.push_back(ToOpaque(c, pal::night));
  return s;
}

}  // namespace art
