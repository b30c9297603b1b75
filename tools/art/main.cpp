// vantrel-art: draws every picture of the game and writes the GFX files the
// game loads, plus contact sheets and screen mock-ups to look at.
//   vantrel-art <game folder> <contact sheet folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "appicon.h"
#include "art.h"

using namespace art;

namespace {

// Sheets that WriteSheet could not write. Write counts them and carries on, so one bad path does
// not stop the rest; main turns any count above zero into exit code 1.
int failures = 0;

// Only the game sheet itself counts towards failures: the result of the contact sheet is not
// looked at. Contact sheets are made for keyed sheets alone, and none at all when contactDir is
// empty.
void Write(const Sheet& s, const std::string& path, const std::string& contactDir, int zoom) {
  if (!WriteSheet(s, path, 1024)) {
    std::fprintf(stderr, "vantrel-art: cannot write %s\n", path.c_str());
    ++failures;
  }
  if (!contactDir.empty() && s.keyed)
    WriteContactSheet(s, contactDir + "/" + s.name + ".png", zoom);
}

// ---- mock-ups: the screens put together the way the game draws them
struct Screen {
  // Three bytes a pixel, row after row from the top, starting black. Pixel (10, 2) begins at byte
  // (2 * 640 + 10) * 3 = 3870.
  std::vector<uint8_t> rgb;
  Screen() : rgb((size_t)ScreenWidth * ScreenHeight * 3, 0) {}
  // Drops pixels outside the screen. Draw and Rect do no bounds check of their own and rely on
  // this one, so pictures may hang over an edge.
  void Put(int x, int y, const uint8_t* p) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
    std::memcpy(&rgb[((size_t)y * ScreenWidth + x) * 3], p, 3);
  }
  // x and y are the logical place; the frame's own draw offset is added first. clipTop and
  // clipBottom are screen rows, both inclusive, so the default 0 to 479 clips nothing. With keyed
  // false the key mask is ignored and every pixel of the frame is copied.
  void Draw(const Frame& f, int x, int y, bool keyed = true, int clipTop = 0, int clipBottom = 479) {
    x += f.drawOffsetX;
    y += f.drawOffsetY;
    for (int j = 0; j < f.h; ++j)
      for (int i = 0; i < f.w; ++i) {
        size_t k = (size_t)j * f.w + i;
        if (keyed && f.key[k]) continue;
        if (y + j < clipTop || y + j > clipBottom) continue;
        Put(x + i, y + j, &f.rgb[k * 3]);
      }
  }
  // With frame set, only the outermost pixels are drawn, and they lie inside w x h; otherwise the
  // whole area is filled.
  void Rect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, bool frame) {
    uint8_t p[3] = {r, g, b};
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (!frame || i == 0 || j == 0 || i == w - 1 || j == h - 1) Put(x + i, y + j, p);
  }
};

// Must step through the text exactly as Text does, or centred and right-aligned lines shift.
// Spacing is added after every glyph, the last one too.
int Width(const Sheet& font, int base, const char* text, int spacing) {
  int w = 0;
  // Read as unsigned, because a plain char may be negative from code 128 up. Code 0xC9 (201) in
  // the label font gives frame 201 - 32 + 236 = 405.
  for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
    int g = *p - 32 + base;
    // Codes with no frame in the sheet are skipped and take no room; a line feed in the body font
    // would give 10 - 32 = -22.
    if (g < 0 || g >= (int)font.frames.size()) continue;
    w += font.frames[g].logicalWidth + spacing;
  }
  return w;
}
// align says what x means: 0 the left edge, 1 the middle, 2 the right edge. Both other cases are
// turned into a left edge before drawing.
void Text(Screen& s, const Sheet& font, int base, int x, int y, const char* text, int spacing,
          int align = 0) {
  if (align == 1) x -= Width(font, base, text, spacing) / 2;
  if (align == 2) x -= Width(font, base, text, spacing);
  for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
    int g = *p - 32 + base;
    if (g < 0 || g >= (int)font.frames.size()) continue;
    s.Draw(font.frames[g], x, y);
    x += font.frames[g].logicalWidth + spacing;
  }
}
// Frames f, f + 1 and f + 2 must be the left end, middle and right end. The ends are placed first
// and the middle is repeated between them, so its width must be above zero or the loop never ends.
void HBar(Screen& s, const Sheet& sh, int x, int y, int length, int f) {
  const Frame &l = sh.frames[f], &m = sh.frames[f + 1], &r = sh.frames[f + 2];
  s.Draw(l, x, y);
  s.Draw(r, x + length - r.w, y);
  for (int px = x + l.w; px < x + length - r.w; px += m.w) s.Draw(m, px, y);
}
// The upright twin of HBar: top, middle, bottom. A thumb of length 124 with 6-pixel ends leaves
// 112 rows, filled by 28 middles of 4.
void VBar(Screen& s, const Sheet& sh, int x, int y, int length, int f) {
  const Frame &t = sh.frames[f], &m = sh.frames[f + 1], &b = sh.frames[f + 2];
  s.Draw(t, x, y);
  s.Draw(b, x, y + length - b.h);
  for (int py = y + t.h; py < y + length - b.h; py += m.h) s.Draw(m, x, py);
}

// A board of 8 x 8 cell frames (-1: a hole), placed as the game places it:
// its used rectangle centred 108 pixels right of the screen's centre.
using MockLevel = int[8][8];
// left and top receive the screen place of cell (0, 0), even if that cell is a hole, so callers
// can add 48 * column and 48 * row directly. A full board gives 320 - 192 + 108 = 236 and 240 -
// 192 = 48, the corner of BoardRect. The level needs at least one cell for the result to mean
// anything.
void DrawMockBoard(Screen& s, const Sheet& blocks, const MockLevel& level, int* left, int* top) {
  int minCol = 8, maxCol = 0, firstRow = -1, lastRow = -1;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (level[r][c] >= 0) {
        minCol = std::min(minCol, c);
        maxCol = std::max(maxCol, c);
        // Rows are scanned downwards, so the first hit is the top used row and the latest hit the
        // bottom one.
        if (firstRow < 0) firstRow = r;
        lastRow = r;
      }
  *left = ScreenWidth / 2 - (maxCol - minCol + 1) * 48 / 2 + 108 - 48 * minCol;
  *top = ScreenHeight / 2 - (lastRow - firstRow + 1) * 48 / 2 - 48 * firstRow;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (level[r][c] >= 0) s.Draw(blocks.frames[level[r][c]], *left + 48 * c, *top + 48 * r, false);
}

// The HUD as the game scene draws it, the pocket's lid open by lid pixels.
struct MockHudText {
  // The order matters, as callers fill this by position: score, three labels, then the two counts.
  // left is a label; leftCount is the number under it.
  const char *score, *giveUp, *swaps, *left, *swapCount, *leftCount;
};
void DrawMockHud(Screen& s, const Sheet& sprites, const Sheet& fonts, int lid, const MockHudText& t) {
  // Only the fixed panels and the unlit back button come from the table. The pocket parts follow
  // by hand because they need clipping, and the lit button would cover the unlit one.
  for (const FramePlace& p : hudPlaces)
    if (p.frame == HudTopFrame || p.frame == HudBottomFrame || p.frame == BackFrame)
      s.Draw(sprites.frames[p.frame], p.x, p.y);
  // Order makes the depth: marble, then glass, then lids over both. The clip keeps lids inside
  // rows 299 to 357. With lid 12 the top half covers rows 285 to 312 and the bottom half starts at
  // 336, leaving 313 to 335 open. The spare window ignores lid and stays shut.
  s.Draw(sprites.frames[MarbleRollFrame + 3], PocketMarbleX, PocketMarbleY, true, PocketClipTop, PocketClipBottom);
  s.Draw(sprites.frames[PocketInsideFrame], 55, 315, true, PocketClipTop, PocketClipBottom);
  s.Draw(sprites.frames[MarbleRollFrame], SpareMarbleX, SpareMarbleY, true, PocketClipTop, PocketClipBottom);
  s.Draw(sprites.frames[PocketLidTopFrame], 40, 297 - lid, true, PocketClipTop, PocketClipBottom);
  s.Draw(sprites.frames[PocketLidBottomFrame], 40, 324 + lid, true, PocketClipTop, PocketClipBottom);
  s.Draw(sprites.frames[SpareLidTopFrame], 108, 297, true, PocketClipTop, PocketClipBottom);
  s.Draw(sprites.frames[SpareLidBottomFrame], 108, 324, true, PocketClipTop, PocketClipBottom);
  Text(s, fonts, ScoreFontBase, ScoreRightX, ScoreY, t.score, 0, 2);
  Text(s, fonts, LabelFontBase, GiveUpLabelX, GiveUpLabelY, t.giveUp, -1, 1);
  Text(s, fonts, LabelFontBase, SwapsLabelX, CounterLabelY, t.swaps, -1, 1);
  Text(s, fonts, LabelFontBase, LeftLabelX, CounterLabelY, t.left, -1, 1);
  Text(s, fonts, ScoreFontBase, SwapsLabelX, CounterY, t.swapCount, -1, 1);
  Text(s, fonts, ScoreFontBase, LeftLabelX, CounterY, t.leftCount, -1, 1);
}

// A world's scene with a small level on it, so the scene shows round it.
void WorldMockup(const Sheet& bg, const Sheet& sprites, const Sheet& blocks, const Sheet& fonts,
                 const Sheet& world, const std::string& path) {
  Screen s;
  s.Draw(bg.frames[0], 0, 0, false);
  DrawMockHud(s, sprites, fonts, 0, {"1250", "GIVE UP", "SWAPS", "LEFT", "0", "17"});
  const MockLevel level = {{-1, -1, -1, -1, -1, -1, -1, -1}, {-1, 98, 1, 1, 123, 1, -1, -1},
                           {-1, 1, -1, 66, 1, 115, 1, -1},   {-1, 2, 1, -1, -1, 171, 187, -1},
                           {-1, 1, 117, 1, 139, 1, -1, -1},  {-1, 116, 1, -1, 1, 219, 0, -1},
                           {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}};
  // The used cells span columns 1 to 6 and rows 1 to 5, which gives left = 320 - 144 + 108 - 48 =
  // 236 and top = 240 - 120 - 48 = 72.
  int left, top;
  DrawMockBoard(s, blocks, level, &left, &top);
  // The world's own gem in the last empty cell but one.
  s.Draw(world.frames[WorldGemFrame + 3], left + 48 * 3, top + 48 * 3, false);
  // The marble stands on the start tile (98) at row 1, column 1, one pixel higher than the cell.
  s.Draw(sprites.frames[MarbleRollFrame + 5], left + 48 * 1, top + 48 * 1 - 1);
  s.Draw(sprites.frames[0], 460, 300);
  WritePng(path, ScreenWidth, ScreenHeight, s.rgb);
}

void GameMockup(const Sheet& bg, const Sheet& sprites, const Sheet& blocks, const Sheet& fonts,
                const std::string& path) {
  Screen s;
  s.Draw(bg.frames[0], 0, 0, false);
  // The widest labels the shipped languages use.
  DrawMockHud(s, sprites, fonts, 12, {"12450", "AUFGEBEN", "\xC9" "CHANGES", "\xDC" "BRIG", "3", "41"});
  const MockLevel level = {{98, 1, 1, 2, 1, 117, 1, 99},  {1, 115, 50, 1, 66, 1, 187, 1},
                           {1, 123, 1, 1, 116, 1, 1, 34}, {-1, 1, 139, 1, 1, 171, 1, 1},
                           {1, 1, 1, -1, -1, 1, 219, 1},  {18, 1, 99, 1, 1, 122, 1, 1},
                           {1, 116, 1, 1, 115, 1, 1, 1},  {1, 1, 1, 66, 1, 1, 1, 0}};
  int left, top;
  // This level uses all eight rows and columns, so left and top come out as 236 and 48. The
  // overlays below use those numbers directly; emptying an outer row or column would move the
  // board away from them.
  DrawMockBoard(s, blocks, level, &left, &top);
  // Markers are 50 pixels wide on 48-pixel cells; starting one pixel early leaves an even border
  // of one pixel.
  s.Draw(sprites.frames[MarkerTargetFrame], 236 + 48 * 5 - 1, 48 + 48 * 2 - 1);
  s.Draw(sprites.frames[MarkerPickFrame], 236 + 48 * 2 - 1, 48 + 48 * 5 - 1);
  s.Draw(sprites.frames[MarkerFixedFrame], 236 + 48 * 7 - 1, 48 + 48 * 7 - 1);
  s.Draw(sprites.frames[MarbleRollFrame + 5], 236 + 24 - 24, 48 + 23 - 24);
  s.Draw(sprites.frames[SparkleFrame + 4], 300, 60);
  // A bomb going off and a ring of coins, as they play over the board.
  s.Draw(sprites.frames[BombBlastFrame + 5], 236 + 48 * 1 + 24 - 48, 48 + 48 * 2 + 23 - 48);
  // Ten particles 36 degrees apart, 20 pixels from the middle of the large coin at row 4, column
  // 6. Subtracting 8 centres each 16-pixel frame on its point.
  for (int k = 0; k < 10; ++k) {
    float a = k * 0.2f * 3.14159265f;
    int x = 236 + 48 * 6 + 24 + (int)(std::sin(a) * 20), y = 48 + 48 * 4 + 23 + (int)(std::cos(a) * 20);
    s.Draw(sprites.frames[CoinRingFrame + 3], x - 8, y - 8);
  }
  for (int k = 0; k < 6; ++k)
    s.Draw(sprites.frames[SwirlFrame + k], 236 + 48 * 4 + 14 + 5 * k, 48 + 48 * 6 + 10 + (k % 3) * 6);
  s.Draw(sprites.frames[0], 420, 200);
  WritePng(path, ScreenWidth, ScreenHeight, s.rgb);
}

void MenuMockup(const Sheet& bg, const Sheet& menu, const Sheet& fonts, const Sheet& world,
                const std::string& path) {
  Screen s;
  s.Draw(bg.frames[0], 0, 0, false);
  for (const FramePlace& p : menuPlaces) {
    // Lit pictures are left out here, since they share their places with the normal look. The
    // delete button alone is drawn lit afterwards, as if the pointer were on it.
    if (p.frame == StartLitFrame || p.frame == NewGameLitFrame || p.frame == ExitLitFrame) continue;
    if (p.frame == DeleteGameLitFrame) continue;
    // These two bodies are the frames marked opaque in progressRuns, so they are copied without
    // the key.
    bool opaque = p.frame == MenuLeftBodyFrame || p.frame == MenuRightBodyFrame;
    s.Draw(menu.frames[p.frame], p.x, p.y, !opaque);
  }
  s.Draw(menu.frames[DeleteGameLitFrame], DeleteGameRect.x, DeleteGameRect.y);
  const char* games[] = {"Player One", "Marble Master", "Untitled"};
  for (int i = 0; i < 3; ++i) {
    int y = 127 + i * 18;
    if (i == 1) s.Rect(50, y, 226, 18, 194, 194, 194, true);
    Text(s, fonts, BodyFontBase, 54, y, games[i], -1);
    Text(s, fonts, BodyFontBase, 50 + 226 - 4, y, i == 1 ? "48210" : "0", -1, 2);
  }
  VBar(s, menu, 286, 127, 124, ThumbFrame);
  const char* tabs[] = {"HELP", "LANGUAGE"};
  // Tabs advance by text width + 15 but are drawn text width + 20 wide, so neighbours overlap by 5
  // pixels.
  int lefts[2], x = TabsX - 2;
  for (int i = 0; i < 2; ++i) {
    lefts[i] = x;
    x += Width(fonts, LabelFontBase, tabs[i], -1) + 15;
  }
  // Drawn from right to left so that each tab lies over the edge of the next. The selected tab is
  // then drawn again, last, to lie on top.
  for (int i = 1; i >= 0; --i) {
    HBar(s, menu, lefts[i], TabsY, Width(fonts, LabelFontBase, tabs[i], -1) + 20, TabUnselectedFrame);
    Text(s, fonts, LabelFontBase, lefts[i] + 7, TabsY, tabs[i], -1);
  }
  HBar(s, menu, lefts[1], TabsY, Width(fonts, LabelFontBase, tabs[1], -1) + 20, TabFrame);
  Text(s, fonts, LabelFontBase, lefts[1] + 7, TabsY + 1, tabs[1], -1);
  // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
  // would become part of it.
  const char* langs[] = {"Deutsch", "English", ("Fran\xe7" "ais"), "Italiano"};
  for (int i = 0; i < 4; ++i) {
    int y = 327 + i * 18;
    if (i == 1) s.Rect(50, y, 226, 18, 194, 194, 194, true);
    Text(s, fonts, BodyFontBase, 54, y, langs[i], -1);
  }
  VBar(s, menu, 286, 327, 124, ThumbLitFrame);
  const char* worlds[] = {"Training Mission", "Garden", "Quarry", "Workshop"};
  for (int i = 0; i < 4; ++i) {
    int y = 60 + i * 48;
    // The list ends at row 60 + 128 = 188 and only whole rows are shown: the third would reach 156
    // + 48 = 204, so two of the four names appear.
    if (y + 48 > 188) break;
    s.Draw(world.frames[0], 342 + 2, y + 2, false);
    uint8_t g = i == 0 ? 194 : 90, gg = i == 0 ? 194 : 150, gb = i == 0 ? 194 : 110;
    s.Rect(342 + 54, y + 2, 1, 44, g, gg, gb, false);
    s.Rect(342 + 2, y + 2, 226, 44, g, gg, gb, true);
    Text(s, fonts, BodyFontBase, 342 + 60, y + 4, worlds[i], -1);
    Text(s, fonts, BodyFontBase, 342 + 230 - 8, y + 4, "37%", -1, 2);
  }
  // 85 is the visible share of four 48-pixel rows: 128 * 128 / 192, rounded down.
  VBar(s, menu, 581, 60, 85, ThumbFrame);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) {
      int cx = 342 + 4 + 57 * k, cy = 223 + r * 52 + 2;
      // Cells are numbered along the rows. The first nine show as open, number 5 (row 1, column 1)
      // also gets the selection frame, and the rest get the locked mark.
      int L = r * 4 + k;
      if (L < 9) {
        s.Rect(cx + 25 - 20, cy + 25 - 20, 41, 41, 90, 170, 110, true);
        if (L == 5) s.Rect(cx, cy, 51, 51, 194, 194, 194, true);
      } else {
        const Frame& m = fonts.frames[LockedMarkFrame];
        s.Draw(m, cx + 25 - m.w / 2, cy + 24 - m.h / 2);
      }
    }
  VBar(s, menu, 581, 223, 212, ThumbFrame);
  Text(s, fonts, HeadingFontBase, GameHeadingX, GameHeadingY, "GAME", -1, 1);
  Text(s, fonts, HeadingFontBase, WorldHeadingX, WorldHeadingY, "WORLD", -1, 1);
  Text(s, fonts, HeadingFontBase, LevelHeadingX, LevelHeadingY, "LEVEL", -1, 1);
  Text(s, fonts, BodyFontBase, VersionRightX, VersionY, "Vantrel Version 1.0", -1, 2);
  Text(s, fonts, BodyFontBase, StartLabelRightX, StartLabelY, "Start", -1, 2);
  // A tooltip as the game draws it.
  s.Rect(100, 200, 160, 38, 20, 50, 20, false);
  // The border goes over the fill, so it has to come second.
  s.Rect(100, 200, 160, 38, 194, 194, 194, true);
  Text(s, fonts, BodyFontBase, 104, 202, "Choose a world, then", -1);
  Text(s, fonts, BodyFontBase, 104, 217, "pick a level: \xc4\xd6\xdc \xe9\xe8 \x85", -1);
  s.Draw(menu.frames[0], 300, 150);
  WritePng(path, ScreenWidth, ScreenHeight, s.rgb);
}

}  // namespace

// Returns 0 on success, 1 when something could not be written and 2 for missing arguments. The
// icon mode is tested first, or "--icons" would be taken for the game folder.
int main(int argc, char** argv) {
  // vantrel-art --icons <folder> <name>: the desktop icons alone.
  if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) return WriteAppIcons(argv[2], argv[3]) ? 0 : 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: vantrel-art <game folder> [contact sheet folder]\n");
    return 2;
  }
  std::string game = argv[1];
  std::string contact = argc > 2 ? argv[2] : "";
  // Passing an error code keeps create_directories from throwing. The code is not read: a game
  // folder that could not be made shows up when Write fails.
  std::error_code ec;
  std::filesystem::create_directories(game + "/Graphics", ec);
  std::filesystem::create_directories(game + "/Worlds", ec);
  if (!contact.empty()) std::filesystem::create_directories(contact, ec);

  Sheet blocks = MakeBlocks();
  Write(blocks, game + "/Graphics/Blocks.gfx", contact, 2);
  Sheet sprites = MakeSprites();
  Write(sprites, game + "/Graphics/Sprites.gfx", contact, 2);
  Sheet fonts = MakeFonts();
  Write(fonts, game + "/Graphics/Fonts.gfx", contact, 3);
  Sheet progress = MakeProgress();
  Write(progress, game + "/Graphics/Progress.gfx", contact, 2);
  Sheet title = MakeTitle();
  Write(title, game + "/Graphics/Title.gfx", contact, 1);
  Sheet sky = MakeDefaultBackground();
  Write(sky, game + "/Graphics/Default.bkd", contact, 1);
  // A copy of the first world's sheet, kept because ws ends with each pass and the menu mock-up
  // needs a world icon after the loop.
  Sheet firstWorld;
  for (const WorldArt& w : worldArts) {
    Sheet ws = MakeWorld(w);
    Write(ws, game + "/Worlds/" + w.name + ".gfx", contact, 3);
    if (firstWorld.frames.empty()) firstWorld = ws;
    Sheet bs = MakeWorldBackground(w);
    Write(bs, game + "/Worlds/" + w.name + ".bkd", contact, 1);
    if (!contact.empty()) {
      WritePng(contact + "/" + w.name + "-sky.png", ScreenWidth, ScreenHeight, bs.frames[0].rgb);
      WorldMockup(bs, sprites, blocks, fonts, ws, contact + "/" + w.name + "-game.png");
    }
  }
  if (!contact.empty()) {
    WritePng(contact + "/title.png", ScreenWidth, ScreenHeight, title.frames[0].rgb);
    WritePng(contact + "/default.png", ScreenWidth, ScreenHeight, sky.frames[0].rgb);
    GameMockup(sky, sprites, blocks, fonts, contact + "/mockup-game.png");
    MenuMockup(sky, progress, fonts, firstWorld, contact + "/mockup-menu.png");
  }
  return failures ? 1 : 0;
}
