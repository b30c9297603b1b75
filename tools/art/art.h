// The pictures of the game, drawn in code: one palette, one style.
#pragma once

#include <string>

#include "canvas.h"
#include "frames.h"

namespace art {

// The palette every sheet draws from.
namespace pal {
inline const Col night = rgb(9, 14, 30);          // the sky behind everything
inline const Col nightHigh = rgb(22, 34, 62);
inline const Col panel = rgb(30, 56, 54);         // panels: dark green slate
inline const Col panelDeep = rgb(18, 36, 36);
inline const Col rim = rgb(176, 190, 184);        // silver rims
inline const Col rimDark = rgb(60, 74, 74);
inline const Col well = rgb(7, 19, 17);           // list wells, pockets
inline const Col gold = rgb(246, 198, 86);
inline const Col goldDeep = rgb(170, 108, 30);
inline const Col goldLight = rgb(255, 240, 170);
inline const Col text = rgb(228, 240, 226);
inline const Col ink = rgb(6, 12, 10);            // outlines
inline const Col sand = rgb(182, 154, 112);       // movable blocks: sandstone
inline const Col steel = rgb(104, 124, 140);      // fixed blocks: riveted steel
inline const Col mint = rgb(110, 230, 150);       // glows, selection
inline const Col glass = rgb(120, 200, 240);      // the marble
}  // namespace pal

// Shared pieces.
// Draws a 48-unit block tile (frame of Blocks.gfx) into c at its transform.
void DrawBlockTile(Canvas& c, int frame);
// The marble: centre, radius (local units), roll angle in radians.
void DrawMarble(Canvas& c, V2 centre, float r, float roll);
// A faceted gem seen from above, radius r; hue set by the colours; cut 0..6
// (brilliant, emerald, oval, square, trillion, hexagon, marquise); phase
// 0..1 turns the light once around.
void DrawGem(Canvas& c, V2 centre, float r, Col base, Col light, int cut, float phase);
// A small gem flying out of a ring, frame 0..8 (18 x 18).
Canvas GemParticle(int k, Col base, Col light, int cut);
// The pointer, frame 0..15.
Canvas PointerFrame(int frame);
// A steel plate (the fixed block base) of the given local size.
void DrawSteelPlate(Canvas& c, V2 centre, V2 half, float radius, int rivets);

// Text rasterised at build time (FreeType): coverage in alpha, white.
Canvas TextMask(const std::string& fontFile, int pixelSize, const std::string& latin1,
                int* baseline = nullptr);
// Paints a coverage mask onto dst at (x, y) with paint(x, y in the mask).
template <class Paint>
void PaintMask(Canvas& dst, const Canvas& mask, int x, int y, Paint paint) {
  for (int j = 0; j < mask.h; ++j)
    for (int i = 0; i < mask.w; ++i) {
      float a = mask.at(i, j).a;
      if (a <= 0) continue;
      Blend(dst, x + i, y + j, paint(i, j), a);
    }
}
// Gold lettering with a dark outline and a shadow, drawn centred on cx.
void DrawLogoText(Canvas& dst, const std::string& font, int size, const std::string& text,
                  int cx, int top, Col top_colour, Col bottom_colour, float outline);
std::string FontPath(const std::string& file);

// The sheets.
Sheet MakeBlocks();
Sheet MakeSprites();
Sheet MakeProgress();
Sheet MakeFonts();
Sheet MakeTitle();
Sheet MakeDefaultBackground();
Sheet MakeWorld(const WorldArt& world);
Sheet MakeWorldBackground(const WorldArt& world);
// The night sky: calm keeps clouds away from the HUD, board and lists; the
// tint shifts it toward a colour.
Canvas NightSky(int seed, bool calm, Col tint, float tintAmount);

}  // namespace art
