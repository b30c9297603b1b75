// Every frame number, place and size of the game's pictures, in one table.
// The art generator draws to these sizes and the art tests check the
// generated files against them. Places are screen pixels of the 640 x 480
// screen; rectangles are x, y, width, height.
#pragma once

#include <cstdint>

namespace art {

// The transparent colour of every keyed sheet: magenta. As a GFX colour key
// of a 24-bit picture: red in bits 0-7, green 8-15, blue 16-23.
constexpr int KeyRed = 255, KeyGreen = 0, KeyBlue = 255;
constexpr int32_t ColourKey = KeyRed | (KeyGreen << 8) | (KeyBlue << 16);

// A run of frames that share one size.
struct FrameRun {
  int first;       // first frame number
  int count;       // frames in the run
  int width;       // stored and logical width
  int height;      // stored and logical height
  int opaque;      // -1: drawn without colour key, so no key pixel may appear
  const char* what;
};

// A frame drawn at a fixed place on the screen.
struct FramePlace {
  int frame;
  int x, y;
  const char* what;
};

struct Rect {
  int x, y, w, h;
};

// ---------------------------------------------------------------------------
// Graphics/Blocks.gfx: 251 opaque 48 x 48 tiles.
constexpr int BlockSize = 48;
constexpr int BlockFrames = 251;
inline constexpr FrameRun blockRuns[] = {
    {0, 1, 48, 48, -1, "exit"},
    {1, 1, 48, 48, -1, "floor"},
    {2, 16, 48, 48, -1, "arrow up"},
    {18, 16, 48, 48, -1, "arrow down"},
    {34, 16, 48, 48, -1, "arrow left"},
    {50, 16, 48, 48, -1, "arrow right"},
    {66, 32, 48, 48, -1, "skull"},
    {98, 1, 48, 48, -1, "start"},
    {99, 16, 48, 48, -1, "gem"},
    {115, 1, 48, 48, -1, "fixed floor"},
    {116, 1, 48, 48, -1, "warp"},
    {117, 1, 48, 48, -1, "stones"},
    {118, 5, 48, 48, -1, "stones crumbling (122: gone)"},
    {123, 16, 48, 48, -1, "bomb"},
    {139, 32, 48, 48, -1, "key"},
    {171, 16, 48, 48, -1, "lock"},
    {187, 32, 48, 48, -1, "small coin"},
    {219, 32, 48, 48, -1, "large coin"},
};
// Looping block animations (first frame, frame count).
inline constexpr int blockLoops[][2] = {{2, 16},   {18, 16},  {34, 16},  {50, 16},
                                        {66, 32},  {99, 16},  {123, 16}, {139, 32},
                                        {171, 16}, {187, 32}, {219, 32}};
// The level editor shows coins 16 frames into their spin.
constexpr int EditorSmallCoinFrame = 203;
constexpr int EditorLargeCoinFrame = 235;

// ---------------------------------------------------------------------------
// Graphics/Sprites.gfx (keyed).
constexpr int PointerFrames = 16;
constexpr int PointerSize = 32;
constexpr int PointerHotX = 5, PointerHotY = 5;
constexpr int MarbleSize = 48;
constexpr int MarbleShrinkFrame = 16;  // 16 (smallest) to 31
constexpr int MarbleRollFrame = 32;    // 32 to 47
constexpr int BlastSize = 96;
constexpr int BombBlastFrame = 48;
constexpr int MarbleBlastFrame = 64;
constexpr int HudTopFrame = 80;
constexpr int HudBottomFrame = 81;
constexpr int MarkerTargetFrame = 82;
constexpr int MarkerFixedFrame = 83;
constexpr int MarkerPickFrame = 84;
constexpr int MarkerSize = 50;
constexpr int BackFrame = 85;
constexpr int BackLitFrame = 86;
constexpr int PocketLidTopFrame = 87;
constexpr int PocketLidBottomFrame = 88;
constexpr int SpareLidTopFrame = 89;
constexpr int SpareLidBottomFrame = 90;
constexpr int PocketInsideFrame = 91;
constexpr int SparkleFrame = 101;
constexpr int CoinRingFrame = 110;
constexpr int SwirlFrame = 128;
constexpr int GemRingFrame = 164;
constexpr int SpriteFrames = 173;

constexpr int HudTopWidth = 170, HudTopHeight = 190;
constexpr int HudBottomWidth = 170, HudBottomHeight = 180;
constexpr int LidWidth = 62;
constexpr int LidTopHeight = 28;     // 297..324 when closed
constexpr int LidBottomHeight = 36;  // 324..359 when closed
constexpr int LidTravel = 24;
constexpr int PocketInsideSize = 32;

inline constexpr FrameRun spriteRuns[] = {
    {0, 16, PointerSize, PointerSize, 0, "pointer"},
    {16, 16, MarbleSize, MarbleSize, 0, "marble shrinking (16 smallest)"},
    {32, 16, MarbleSize, MarbleSize, 0, "marble rolling"},
    {48, 16, BlastSize, BlastSize, 0, "bomb blast"},
    {64, 16, BlastSize, BlastSize, 0, "marble blast"},
    {80, 1, HudTopWidth, HudTopHeight, 0, "HUD score panel"},
    {81, 1, HudBottomWidth, HudBottomHeight, 0, "HUD pocket and counters panel"},
    {82, 1, MarkerSize, MarkerSize, 0, "target marker"},
    {83, 1, MarkerSize, MarkerSize, 0, "fixed target marker"},
    {84, 1, MarkerSize, MarkerSize, 0, "picked block marker"},
    {85, 1, 40, 22, 0, "back button"},
    {86, 1, 40, 22, 0, "back button lit"},
    {87, 1, LidWidth, LidTopHeight, 0, "pocket lid, top half"},
    {88, 1, LidWidth, LidBottomHeight, 0, "pocket lid, bottom half"},
    {89, 1, LidWidth, LidTopHeight, 0, "spare compartment window, top half"},
    {90, 1, LidWidth, LidBottomHeight, 0, "spare compartment window, bottom half"},
    {91, 1, PocketInsideSize, PocketInsideSize, 0, "pocket glass"},
    {101, 9, 24, 24, 0, "sparkle"},
    {110, 9, 16, 16, 0, "coin ring particle"},
    {128, 9, 20, 20, 0, "swirl"},
    {164, 9, 18, 18, 0, "gem ring particle"},
};

// The HUD, as the game scene draws it.
inline constexpr FramePlace hudPlaces[] = {
    {HudTopFrame, 24, 14, "score panel"},
    {HudBottomFrame, 24, 252, "pocket panel"},
    {BackFrame, 38, 439, "back button"},
    {BackLitFrame, 38, 439, "back button lit"},
    {PocketLidTopFrame, 40, 297, "pocket lid top (closed)"},
    {PocketLidBottomFrame, 40, 324, "pocket lid bottom (closed)"},
    {SpareLidTopFrame, 108, 297, "spare window top"},
    {SpareLidBottomFrame, 108, 324, "spare window bottom"},
    {PocketInsideFrame, 55, 315, "pocket glass"},
};
constexpr Rect PocketRect = {41, 298, 60, 60};
constexpr Rect SpareRect = {110, 298, 60, 60};
constexpr int PocketClipTop = 299, PocketClipBottom = 357;
constexpr int PocketMarbleX = 47, PocketMarbleY = 305;
constexpr int SpareMarbleX = 116, SpareMarbleY = 305;
constexpr Rect ScoreTipRect = {44, 152, 125, 30};
constexpr int ScoreRightX = 160, ScoreY = 157;
constexpr int GiveUpLabelX = 71, GiveUpLabelY = 275;
constexpr int SwapsLabelX = 76, LeftLabelX = 135, CounterLabelY = 368;
constexpr int CounterY = 395;
constexpr Rect BackRect = {38, 439, 40, 22};
constexpr Rect BoardRect = {236, 48, 384, 384};

// ---------------------------------------------------------------------------
// Graphics/Progress.gfx: the menu's sheet (keyed).
constexpr int MenuPointerFrame = 0;  // 0..15, the same pointer as Sprites.gfx
constexpr int MenuLeftHeadFrame = 16;
constexpr int MenuRightTopFrame = 17;
constexpr int MenuRightBodyFrame = 18;
constexpr int MenuLeftBodyFrame = 19;
constexpr int MenuLeftFootFrame = 20;
constexpr int MenuTabHeadFrame = 21;
constexpr int StartFrame = 22;
constexpr int StartLitFrame = 23;
constexpr int ThumbFrame = 24;
constexpr int ThumbLitFrame = 27;
constexpr int TitlePlateFrame = 30;
constexpr int NewGameLitFrame = 31;
constexpr int DeleteGameLitFrame = 32;
constexpr int ExitLitFrame = 33;
constexpr int TabFrame = 34;
constexpr int TabUnselectedFrame = 37;
constexpr int MenuRightFootFrame = 40;
constexpr int ProgressFrames = 41;

constexpr int LeftPanelX = 32, LeftPanelWidth = 270;
constexpr int RightPanelX = 326, RightPanelWidth = 280;
constexpr int ThumbWidth = 10;
constexpr int ThumbCapHeight = 6, ThumbMiddleHeight = 4;
constexpr int TabHeight = 24;  // the last two rows lie on the list well's top edge
constexpr int TabLeftWidth = 7, TabMiddleWidth = 4, TabRightWidth = 9;

inline constexpr FrameRun progressRuns[] = {
    {0, 16, PointerSize, PointerSize, 0, "pointer"},
    {16, 1, LeftPanelWidth, 39, 0, "game panel head (GAME, new, delete, exit)"},
    {17, 1, RightPanelWidth, 18, 0, "world and level panel top"},
    {18, 1, RightPanelWidth, 404, -1, "world and level panel body"},
    {19, 1, LeftPanelWidth, 138, -1, "list panel body"},
    {20, 1, LeftPanelWidth, 21, 0, "list panel foot"},
    {21, 1, LeftPanelWidth, 39, 0, "tab panel head"},
    {22, 1, 40, 22, 0, "start button"},
    {23, 1, 40, 22, 0, "start button lit"},
    {24, 1, ThumbWidth, ThumbCapHeight, 0, "thumb top"},
    {25, 1, ThumbWidth, ThumbMiddleHeight, 0, "thumb middle"},
    {26, 1, ThumbWidth, ThumbCapHeight, 0, "thumb bottom"},
    {27, 1, ThumbWidth, ThumbCapHeight, 0, "thumb top lit"},
    {28, 1, ThumbWidth, ThumbMiddleHeight, 0, "thumb middle lit"},
    {29, 1, ThumbWidth, ThumbCapHeight, 0, "thumb bottom lit"},
    {30, 1, 266, 61, 0, "title and version plate"},
    {31, 1, 11, 14, 0, "new game button lit"},
    {32, 1, 11, 14, 0, "delete game button lit"},
    {33, 1, 9, 9, 0, "exit button lit"},
    {34, 1, TabLeftWidth, TabHeight, 0, "selected tab left"},
    {35, 1, TabMiddleWidth, TabHeight, 0, "selected tab middle"},
    {36, 1, TabRightWidth, TabHeight, 0, "selected tab right"},
    {37, 1, TabLeftWidth, TabHeight, 0, "tab left"},
    {38, 1, TabMiddleWidth, TabHeight, 0, "tab middle"},
    {39, 1, TabRightWidth, TabHeight, 0, "tab right"},
    {40, 1, RightPanelWidth, 14, 0, "world and level panel foot"},
};

// The menu's decoration, in the order the menu creates it.
inline constexpr FramePlace menuPlaces[] = {
    {30, 42, 21, "title plate"},       {16, 32, 82, "game panel head"},
    {19, 32, 121, "game list body"},   {20, 32, 259, "game list foot"},
    {21, 32, 282, "tab panel head"},   {19, 32, 321, "help list body"},
    {20, 32, 459, "help list foot"},   {17, 326, 16, "right panel top"},
    {18, 326, 34, "right panel body"}, {40, 326, 438, "right panel foot"},
    {22, 540, 452, "start button"},    {23, 540, 452, "start button lit"},
    {31, 53, 101, "new game lit"},     {32, 75, 101, "delete game lit"},
    {33, 283, 102, "exit lit"},
};

// The list boxes (row areas) and their thumb columns.
struct ListPlace {
  Rect rows;
  int thumbX;
  const char* what;
};
inline constexpr ListPlace menuLists[] = {
    {{50, 127, 226, 124}, 286, "games"},
    {{50, 327, 226, 124}, 286, "help and languages"},
    {{342, 60, 230, 128}, 581, "worlds"},
    {{342, 223, 230, 212}, 581, "levels"},
};
constexpr int TabsX = 50, TabsY = 297;
constexpr Rect NewGameRect = {53, 101, 11, 14};
constexpr Rect DeleteGameRect = {75, 101, 11, 14};
constexpr Rect ExitRect = {283, 102, 9, 9};
constexpr Rect StartRect = {540, 452, 40, 22};
constexpr int VersionRightX = 300, VersionY = 52;
constexpr int GameHeadingX = 164, GameHeadingY = 91;
constexpr int WorldHeadingX = 462, WorldHeadingY = 26;
constexpr int LevelHeadingX = 462, LevelHeadingY = 189;
constexpr int StartLabelRightX = 536, StartLabelY = 455;

// ---------------------------------------------------------------------------
// Graphics/Fonts.gfx: four sprite fonts, the caret and the locked-level mark.
// The glyph of code c in a font is frame c - 32 + base. The score font only
// ever draws digits, so the frames of its codes 32 to 47 (208 to 223) hold
// the body font's codes 240 to 255 instead: body text then covers all of
// Latin-1 from 32 to 255 with the same rule.
enum FontFace { FaceBody = 0, FaceScore, FaceLabel, FaceHeading };
struct FontRange {
  int base;       // frame of the space glyph (code 32)
  int firstCode;  // the first code drawn into this run of frames
  int lastCode;   // the last one
  int face;       // FontFace: the look of the glyphs
  const char* what;
};
constexpr int BodyFontBase = 0;
constexpr int ScoreFontBase = 208;
constexpr int CaretFrame = 234;
constexpr int LockedMarkFrame = 235;
constexpr int LabelFontBase = 236;
constexpr int HeadingFontBase = 428;
constexpr int FontFrames = 652;
// The last code each font can draw from its base; labels stop below the
// lower-case accented letters, whose frames are the headings'.
constexpr int BodyLastCode = 255;
constexpr int LabelLastCode = 223;
constexpr int HeadingLastCode = 255;
inline constexpr FontRange fontRanges[] = {
    {BodyFontBase, 32, 239, FaceBody, "body text"},
    {BodyFontBase, 240, BodyLastCode, FaceBody, "body text from code 240, in the score font's unused frames"},
    {ScoreFontBase, '0', '9', FaceScore, "score digits"},
    {LabelFontBase, 32, LabelLastCode, FaceLabel, "labels and tabs"},
    {HeadingFontBase, 32, HeadingLastCode, FaceHeading, "headings"},
};
constexpr int LockedMarkCell = 50;  // the mark fits a 50 x 50 level cell
constexpr int BodyLineHeight = 15;
constexpr int ListRowHeight = 18;

// ---------------------------------------------------------------------------
// Full-screen pictures and the worlds.
constexpr int ScreenWidth = 640, ScreenHeight = 480;

struct WorldArt {
  const char* name;  // file name without extension, in Worlds/
  int number;        // the world's number in its file
};
// Every world of the campaign, the training world and the player's own get
// their pictures: Worlds/<name>.gfx and the background Worlds/<name>.bkd.
inline constexpr WorldArt worldArts[] = {
    {"Training", -10}, {"Garden", 1}, {"Quarry", 2},  {"Harbour", 3},
    {"Observatory", 4}, {"Vault", 5}, {"Citadel", 6}, {"Workshop", 501},
};
constexpr int WorldIconFrame = 0;
constexpr int WorldIconMaxWidth = 50, WorldIconMaxHeight = 44;
constexpr int WorldParticleFrame = 1;  // 1..9
constexpr int WorldParticleSize = 18;
constexpr int WorldGemFrame = 10;      // 10..25
constexpr int WorldGemFrameCount = 16;
constexpr int WorldFrames = WorldGemFrame + WorldGemFrameCount;

}  // namespace art
