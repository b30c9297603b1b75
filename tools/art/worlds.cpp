// The worlds' own pictures: the icon of the world list, the gem-ring
// particle and the world's gem, each world with its own stone, and the
// background its scene is painted on.
#include <cmath>
#include <cstring>

#include "scenery.h"

namespace art {

namespace {

struct WorldLook {
  const char* name;
  // The world's own gem: its colour, the colour of its light, its cut.
  Col gem, gemLight;
  int cut;
  // The world's scene, painted across the screen.
  void (*paint)(Canvas& c);
  // The brightest the board's tray may get (luminance), and its lip.
  float trayCeiling;
  Col trayRim;
  // The icon: the part of the scene it shows, a centre and a scale.
  V2 iconAt;
  float iconScale;
};

const WorldLook looks[] = {
    {"Training", rgb(150, 200, 255), rgb(255, 255, 255), 0, PaintTraining, 0.15f, rgb(220, 236, 255, 0.5f),
     {118, 229}, 0.85f},
    {"Garden", rgb(40, 196, 96), rgb(200, 255, 214), 1, PaintGarden, 0.15f, rgb(255, 240, 200, 0.5f),
     {120, 240}, 0.42f},
    {"Quarry", rgb(244, 150, 30), rgb(255, 236, 170), 2, PaintQuarry, 0.15f, rgb(255, 220, 160, 0.5f),
     {180, 200}, 0.36f},
    {"Harbour", rgb(30, 200, 190), rgb(200, 255, 245), 6, PaintHarbour, 0.15f, rgb(220, 240, 240, 0.5f),
     {582, 22}, 1.f},
    {"Observatory", rgb(70, 110, 255), rgb(210, 220, 255), 5, PaintObservatory, 0.15f, rgb(180, 170, 255, 0.5f),
     {205, 424}, 0.72f},
    {"Vault", rgb(250, 200, 40), rgb(255, 250, 200), 3, PaintVault, 0.15f, rgb(255, 220, 150, 0.5f),
     {318, 458}, 1.f},
    {"Citadel", rgb(220, 30, 56), rgb(255, 190, 200), 4, PaintCitadel, 0.15f, rgb(255, 170, 170, 0.45f),
     {432, 22}, 0.9f},
    {"Workshop", rgb(156, 76, 226), rgb(236, 204, 255), 3, PaintWorkshop, 0.15f, rgb(220, 200, 255, 0.5f),
     {96, 230}, 0.8f},
};

const WorldLook& LookOf(const char* name) {
  for (const WorldLook& l : looks)
    if (!std::strcmp(l.name, name)) return l;
  return looks[0];
}

// The icon of the world list: a corner of the world's scene, its gem set
// in the lower right, a bevelled edge round it.
Canvas Icon(const WorldLook& w) {
  Canvas c = MakeCanvas(WorldIconMaxWidth, WorldIconMaxHeight, rgb(0, 0, 0));
  c.s = w.iconScale;
  c.ox = c.w * 0.5f - w.iconAt.x * c.s;
  c.oy = c.h * 0.5f - w.iconAt.y * c.s;
  w.paint(c);
  c.s = 1;
  c.ox = c.oy = 0;
  for (Col& p : c.px) p = {clamp01(p.r), clamp01(p.g), clamp01(p.b), 1};
  V2 at{40.5f, 33.5f};
  Fill(c, [at](V2 p) { return SdCircle(p, at + V2{1, 1.5f}, 8.5f); }, [](V2, float) { return rgb(0, 0, 0, 0.45f); });
  DrawGem(c, at, 7.f, w.gem, w.gemLight, w.cut, 0.1f);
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
  Canvas c = MakeCanvas(ScreenWidth, ScreenHeight, rgb(0, 0, 0));
  w.paint(c);
  CalmBoard(c, w.trayCeiling, w.trayRim);
  HudShadows(c);
  Vignette(c, 0.3f);
  Grain(c, 0.014f, world.number + 17);
  s.frames.push_back(ToOpaque(c, pal::night));
  return s;
}

}  // namespace art
