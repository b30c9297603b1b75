// The shipped worlds' own pictures: the icon of the world list, the gem-ring
// particle and the world's gem, each world with its own stone.
#include <cmath>
#include <cstring>

#include "art.h"

namespace art {

namespace {

struct WorldLook {
  const char* name;
  Col gem, gemLight;
  int cut;
  Col sky, skyLow;
  int motif;  // 0 target, 1 leaves, 2 rocks, 3 gear
  Col tint;   // the world's own sky, when it has one
};

const WorldLook looks[] = {
    {"Training", rgb(220, 40, 64), rgb(255, 200, 210), 0, rgb(40, 70, 120), rgb(14, 26, 50), 0, rgb(0, 0, 0)},
    {"Garden", rgb(40, 196, 96), rgb(200, 255, 214), 1, rgb(50, 110, 70), rgb(14, 40, 26), 1, rgb(20, 70, 40)},
    {"Quarry", rgb(244, 150, 30), rgb(255, 236, 170), 2, rgb(120, 90, 60), rgb(44, 30, 22), 2, rgb(80, 46, 20)},
    {"Workshop", rgb(156, 76, 226), rgb(236, 204, 255), 3, rgb(80, 70, 110), rgb(28, 24, 44), 3, rgb(50, 36, 80)},
};

const WorldLook& LookOf(const char* name) {
  for (const WorldLook& l : looks)
    if (!std::strcmp(l.name, name)) return l;
  return looks[0];
}

Canvas Icon(const WorldLook& w) {
  Canvas c = MakeCanvas(WorldIconMaxWidth, WorldIconMaxHeight);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      Col col = mix(w.sky, w.skyLow, y / (float)c.h);
      col = scale(col, 0.9f + 0.2f * Fbm(x * 0.15f, y * 0.15f, 5, 3));
      c.at(x, y) = {col.r, col.g, col.b, 1};
    }
  V2 at{25, 22};
  if (w.motif == 0) {
    for (int k = 3; k >= 1; --k) {
      float r = 10.5f + k * 3.5f;
      Col col = k % 2 ? rgb(226, 234, 242) : rgb(50, 96, 170);
      Fill(c, [at, r](V2 p) { return SdCircle(p, at, r); }, [col, at, r](V2 p, float) {
        V2 d = (p - at) * (1 / r);
        return scale(col, 0.8f + 0.25f * clamp01(-d.x * 0.5f - d.y * 0.6f + 0.3f));
      });
    }
  } else if (w.motif == 1) {
    for (int k = 0; k < 6; ++k) {
      float a = k * Pi / 3 + 0.3f;
      V2 d{std::cos(a), std::sin(a)};
      V2 lc = at + d * 13;
      float ang = a;
      Fill(c, [lc, ang](V2 p) {
        V2 q = rot(p - lc, -ang);
        return SdEllipse(q, {0, 0}, 10, 4.5f);
      }, [](V2 p, float) { return mix(rgb(90, 200, 90), rgb(30, 110, 50), clamp01(p.y / 44)); });
    }
  } else if (w.motif == 2) {
    const V2 rocks[5] = {{10, 34}, {40, 33}, {8, 12}, {42, 10}, {25, 39}};
    for (int k = 0; k < 5; ++k) {
      V2 r = rocks[k];
      Fill(c, [r](V2 p) { return SdEllipse(p, r, 8, 6); }, [r](V2 p, float) {
        V2 d = (p - r) * (1 / 7.f);
        return scale(rgb(150, 140, 128), 0.5f + 0.5f * clamp01(0.6f - d.x * 0.5f - d.y * 0.6f));
      });
    }
  } else {
    auto gear = [at](V2 p) {
      V2 d = p - at;
      float a = std::atan2(d.y, d.x);
      float teeth = 17.5f + 3.f * (std::cos(a * 8) > 0 ? 1.f : 0.f);
      return Cut(len(d) - teeth, SdCircle(p, at, 7));
    };
    Fill(c, gear, [gear](V2 p, float) {
      return scale(rgb(150, 160, 176), 0.5f + 0.5f * BevelLight(gear, p, 2.f));
    });
  }
  Fill(c, [at](V2 p) { return SdCircle(p, at + V2{1.5f, 2}, 13); },
       [](V2, float) { return rgb(0, 0, 0, 0.35f); });
  DrawGem(c, at, 12.5f, w.gem, w.gemLight, w.cut, 0.1f);
  // A bevelled edge round the icon.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      Col& p = c.at(x, y);
      if (x == 0 || y == 0) p = {0.75f, 0.8f, 0.78f, 1};
      else if (x == c.w - 1 || y == c.h - 1) p = {0.05f, 0.08f, 0.08f, 1};
    }
  return c;
}

}  // namespace

Sheet MakeWorld(const WorldArt& world) {
  const WorldLook& w = LookOf(world.name);
  Sheet s;
  s.name = world.name;
  s.frames.resize(WorldFrames, EmptyFrame());
  s.frames[WorldIconFrame] = ToOpaque(Icon(w), rgb(0, 0, 0));
  for (int k = 0; k < 9; ++k)
    s.frames[WorldParticleFrame + k] = ToKeyed(GemParticle(k, w.gem, w.gemLight, w.cut), rgb(20, 24, 28));
  for (int k = 0; k < WorldGemFrameCount; ++k) {
    Canvas c = MakeCanvas(BlockSize, BlockSize);
    FillSolid(c, [](V2 p) { return SdBox(p, {24, 24}, {24.5f, 24.5f}); }, rgb(26, 22, 20));
    DrawSteelPlate(c, {24, 24}, {23.2f, 23.2f}, 3.5f, 1);
    Fill(c, [](V2 p) { return SdCircle(p, {25, 26}, 15.5f); },
         [](V2, float) { return rgb(10, 20, 30, 0.45f); });
    DrawGem(c, {24, 24}, 15.f, w.gem, w.gemLight, w.cut, k / (float)WorldGemFrameCount);
    s.frames[WorldGemFrame + k] = ToOpaque(c, rgb(26, 22, 20));
  }
  return s;
}

Sheet MakeWorldBackground(const WorldArt& world) {
  const WorldLook& w = LookOf(world.name);
  Sheet s;
  s.name = std::string(world.name) + "Sky";
  s.keyed = 0;
  Canvas sky = NightSky(900 + world.number, true, w.tint, 0.45f);
  Skyline(sky, w.motif, 40 + world.number);
  s.frames.push_back(ToOpaque(sky, pal::night));
  return s;
}

}  // namespace art
