// The level editor, driven frame by frame with scripted mouse and keys on
// the null display, over a world made in memory; and the editor's labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/editor.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/front_support.h"

namespace {

using namespace front;

// Screen centre of board cell (col, row).
int CellX(int col) { return 210 + 48 * col + 24; }
int CellY(int row) { return 50 + 48 * row + 24; }

struct EditorTest : ::testing::Test {
  World* world = nullptr;
  Scene* editor = nullptr;
  Scene* game = nullptr;
  std::string savePath = "front_editor_world.wld";

  void SetUp() override {
    OpenNullDisplay();
    ResetInput();
    ClearActors();
    ResetScenes();
    editor = RegisterScene("ConstructionKit", ConstructionKitScene);
    game = RegisterScene("Game", GameScene);
    currentScene = editor;
    ClearLists();
    world = (World*)std::calloc(1, sizeof(World));
    world->name = strdup("Workshop");
    world->path = strdup(savePath.c_str());
    world->number = 501;
    for (int& cell : world->cells) cell = -1;
    for (int level = 0; level < 5; level++) Level(level)[0] = CellFloor;
    world->levelCount = 5;
    NamedEntry* entry = Add(&WorldList, "Workshop");
    entry->data = world;
    entry->value = 501;
    WorldList.selected = 0;
    SelectGame(NewGame("Builder"));
    ASSERT_EQ(CurrentWorld, world);
    paletteX = -1;
    swapCell = -1;
    editWorld = nullptr;
  }

  void TearDown() override {
    StopEditorSolve();
    editorSolveLimit = 1000000;
    if (textEntryActive) EndTextEntry();
    ClearActors();
    ClearLists();
    ResetScenes();
    ResetInput();
    std::remove(savePath.c_str());
  }

  static void ClearLists() {
    FreeGames();
    Clear(&GameList);
    FreeWorlds();
    Clear(&WorldList);
    GameList.selected = WorldList.selected = -1;
  }

  int32_t* Level(int level) { return &world->cells[level * 64]; }

  void Frame() { ConstructionKitScene(SceneFrame); }

  // A left click: press in one frame, release in the next.
  void Click(int x, int y) {
    PressLeft(x, y);
    Frame();
    ReleaseLeft(x, y);
    Frame();
    MouseIdle(x, y);
  }
  void RightClick(int x, int y) {
    PressRight(x, y);
    Frame();
    MouseIdle(x, y);
    Frame();
  }
  void ChooseLevel(int level) { Click(32 + 16 * (level % 8) + 7, 40 + 16 * (level / 8) + 7); }
  void Button(int y) { Click(80, y + 7); }
};

// ---- Scrolling ------------------------------------------------------------------

TEST_F(EditorTest, ScrollButtonsMoveEveryCellAroundTheEdges) {
  struct {
    int buttonY;
    int col, row;  // where the cell from (0, 3) lands
  } cases[] = {
      {176, 7, 3},  // Scroll Left: the left column comes in at the right
      {192, 1, 3},  // Scroll Right
      {208, 0, 2},  // Scroll Up
      {224, 0, 4},  // Scroll Down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttonY);
    int32_t* cells = Level(2);
    for (int i = 0; i < 64; i++) cells[i] = -1;
    cells[0 + 8 * 3] = CellArrowUp;
    cells[0 + 8 * 0] = CellBomb;  // a corner wraps both ways
    ChooseLevel(2);
    Button(c.buttonY);
    EXPECT_EQ(cells[c.col + 8 * c.row], CellArrowUp);
    int corner = c.buttonY == 176 ? 7 : c.buttonY == 192 ? 1 : c.buttonY == 208 ? 8 * 7 : 8;
    EXPECT_EQ(cells[corner], CellBomb);
    EXPECT_EQ(std::count(cells, cells + 64, -1), 62);
    EXPECT_EQ(Level(1)[0], CellFloor);  // other levels stay
  }
}

// ---- Shuffle --------------------------------------------------------------------

TEST_F(EditorTest, ShuffleNeverMovesFixedCellsOrHoles) {
  int32_t* cells = Level(0);
  const int fixed[] = {CellExit, CellStart, CellGem, CellFixedFloor, CellLock, CellCoinSmall,
                       CellCoinLarge};
  const int movable[] = {CellFloor, CellArrowUp, CellArrowDown, CellArrowLeft, CellArrowRight,
                         CellSkull, CellWarp, CellStones, CellBomb, CellKey};
  for (int i = 0; i < 64; i++) {
    if (i % 3 == 0)
      cells[i] = -1;
    else if (i % 3 == 1)
      cells[i] = fixed[i % 7];
    else
      cells[i] = movable[i % 10];
  }
  std::vector<int32_t> before(cells, cells + 64);
  Button(248);
  int moved = 0;
  for (int i = 0; i < 64; i++) {
    if (before[i] == -1 || IsFixedCell(before[i]))
      EXPECT_EQ(cells[i], before[i]) << "cell " << i;
    else if (cells[i] != before[i])
      moved++;
  }
  EXPECT_GT(moved, 0);
  std::vector<int32_t> after(cells, cells + 64);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);

  // An all-fixed level stays as it is.
  for (int i = 0; i < 64; i++) cells[i] = fixed[i % 7];
  std::vector<int32_t> allFixed(cells, cells + 64);
  Button(248);
  EXPECT_EQ(std::vector<int32_t>(cells, cells + 64), allFixed);
}

// ---- Clear and exit --------------------------------------------------------------

TEST_F(EditorTest, ClearThenExitShortensTheWorld) {
  struct {
    int level;
    int countAfter;
  } cases[] = {{4, 4}, {2, 2}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    for (int level = 0; level < 5; level++) Level(level)[0] = CellFloor;
    world->levelCount = 5;
    ResetScenes();
    editor = RegisterScene("ConstructionKit", ConstructionKitScene);
    game = RegisterScene("Game", GameScene);
    currentScene = editor;
    ChooseLevel(c.level);
    Button(272);
    EXPECT_EQ(std::count(Level(c.level), Level(c.level) + 64, -1), 64);
    EXPECT_EQ(world->levelCount, 5);  // counted only on exit
    EXPECT_EQ(currentScene, editor);
    Button(328);
    EXPECT_EQ(world->levelCount, c.countAfter);
    EXPECT_EQ(currentScene, game);
    EXPECT_TRUE(transitionActive);
    transitionActive = 0;
    pendingScene = nullptr;
  }
}

// ---- Palette ------------------------------------------------------------------------

TEST_F(EditorTest, PaletteSetsTheCodeUnderThePointerOnRelease) {
  // Entry e offers code e - 1; entries -1 and 15 (the blank) empty the cell.
  struct {
    int entry;
    int code;
  } cases[] = {{0, -1}, {16, -1}, {2, CellFloor}, {3, CellArrowUp}, {15, CellKey}, {19, CellCoinLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Level(0)[3 + 8 * 3] = CellBomb;
    PressLeft(CellX(3), CellY(3));
    Frame();
    ASSERT_GE(paletteX, 0);
    EXPECT_EQ(paletteTarget, 3 + 8 * 3);
    int ex = paletteX + 48 * (c.entry % 4) + 20;
    int ey = paletteY + 48 * (c.entry / 4) + 20;
    HoldLeft(ex, ey);
    Frame();
    EXPECT_EQ(Level(0)[3 + 8 * 3], CellBomb);  // nothing while held
    ReleaseLeft(ex, ey);
    Frame();
    EXPECT_EQ(Level(0)[3 + 8 * 3], c.code);
    EXPECT_EQ(paletteX, -1);
    MouseIdle(ex, ey);
  }
  // Released outside the palette: unchanged.
  Level(0)[0] = CellKey;
  PressLeft(CellX(0), CellY(0));
  Frame();
  ReleaseLeft(paletteX + 192 + 5, paletteY + 5);
  Frame();
  EXPECT_EQ(Level(0)[0], CellKey);
}

TEST_F(EditorTest, PaletteOpensPushedInsideTheScreen) {
  struct {
    int x, y;
    int paletteX, paletteY;
  } cases[] = {
      {CellX(7), CellY(7), 640 - 192, 480 - 240},  // bottom right: pushed back
      {CellX(0), CellY(0), CellX(0) - 96, 0},      // top: pushed down
      {CellX(3), CellY(4), CellX(3) - 96, CellY(4) - 120},
  };
  for (const auto& c : cases) {
    PressLeft(c.x, c.y);
    Frame();
    EXPECT_EQ(paletteX, c.paletteX);
    EXPECT_EQ(paletteY, c.paletteY);
    ReleaseLeft(700, 700);  // nowhere: closes, changes nothing
    Frame();
    EXPECT_EQ(paletteX, -1);
  }
}

// ---- Right-click swap -------------------------------------------------------------------

TEST_F(EditorTest, TwoRightClicksSwapTwoCellsAcrossLevelChanges) {
  Level(0)[1] = CellKey;
  Level(1)[1] = CellBomb;
  Level(1)[8 * 5 + 6] = CellWarp;
  RightClick(CellX(1), CellY(0));
  EXPECT_EQ(swapCell, 1);
  EXPECT_EQ(Level(0)[1], CellKey);
  ChooseLevel(1);
  EXPECT_EQ(swapCell, 1);  // the mark stays
  RightClick(CellX(6), CellY(5));
  EXPECT_EQ(swapCell, -1);
  // Swapped within the level shown at the second click.
  EXPECT_EQ(Level(1)[1], CellWarp);
  EXPECT_EQ(Level(1)[8 * 5 + 6], CellBomb);
  EXPECT_EQ(Level(0)[1], CellKey);
}

// ---- Name, chooser, save ------------------------------------------------------------------

TEST_F(EditorTest, TypedNameIsKeptAndSaveWritesTheWorldFile) {
  Click(150, 30);  // the name field
  ASSERT_EQ(editWorld, world);
  EXPECT_TRUE(textEntryActive);
  InputKeyDown(8);
  UpdateKeys();
  I_NullSetKeyChar('X', 'X');
  InputKeyDown('X');
  UpdateKeys();
  EXPECT_STREQ(worldNameBuffer, "WorkshoX");
  EXPECT_STREQ(world->name, "Workshop");
  Click(600, 20);  // elsewhere: ends the typing
  EXPECT_EQ(editWorld, nullptr);
  EXPECT_STREQ(world->name, "WorkshoX");
  // The menu's list keeps its name until the next start.
  EXPECT_STREQ(EntryAt(&WorldList, 0)->name, "Workshop");

  ChooseLevel(6);
  EXPECT_EQ(GetCurrentLevel(), 6);
  Level(6)[9] = CellGem;
  std::remove(savePath.c_str());
  Button(288);
  World* saved = LoadWorld(savePath.c_str());
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->name, "WorkshoX");
  EXPECT_EQ(saved->number, 501);
  EXPECT_EQ(std::memcmp(saved->cells, world->cells, sizeof world->cells), 0);
}

// ---- Solve ----------------------------------------------------------------------------

// Draws a level from rows of cell symbols into level 0, the rest holes.
void DrawLevel(int32_t* cells, const std::vector<std::string>& rows) {
  for (int i = 0; i < 64; i++) cells[i] = -1;
  for (size_t r = 0; r < rows.size(); r++)
    for (size_t c = 0; c < rows[r].size(); c++) cells[c + 8 * r] = CellFromSymbol(rows[r][c]);
}

TEST_F(EditorTest, SolveButtonAndF5ShowTheSolversAnswer) {
  struct {
    std::vector<std::string> rows;
    bool key;    // F5 instead of the button
    long limit;  // positions the search may keep
    const char* answer;
  } cases[] = {
      {{"S#E"}, false, 1000000, "solvable: 2 actions, 0 swaps"},
      {{"SXE", ".#."}, true, 1000000, "solvable: 3 actions, 1 swaps"},
      {{"SXE"}, false, 1000000, "no solution"},
      {{"S#######", "########", "########", "########", "###X####", "########", "#######X",
        "######XE"},
       true, 2000, "not proven within the limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    DrawLevel(Level(0), c.rows);
    editorSolveLimit = c.limit;
    if (c.key) {
      InputKeyDown(116);
      Frame();
      InputKeyUp(116);
      UpdateKeys();
      UpdateKeys();
    } else {
      Button(308);
    }
    // The frames go on while the solver works; the answer comes within a
    // few seconds.
    for (int frame = 0; frame < 4000 && std::strcmp(solveText, "solving...") == 0; frame++) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_STREQ(solveText, c.answer);
  }
  // The answer is drawn as a label under "Exit".
  ClearBack();
  MouseIdle(0, 0);
  Frame();
  int lit = 0;
  for (int y = 346; y < 362; y++)
    for (int x = 32; x < 200; x++) lit += BackPixel(x, y) != 0;
  if (lit == 0) GTEST_SKIP() << "no installed font matches";
  EXPECT_GT(lit, 20);
}

TEST_F(EditorTest, SolveNeverHoldsUpTheFramesAndStopsWithTheEditor) {
  // An open board: the search runs far longer than a frame.
  DrawLevel(Level(0), {"S#######", "########", "########", "########", "###X####", "########",
                       "#######X", "######XE"});
  Button(308);
  EXPECT_STREQ(solveText, "solving...");
  // Asking again while it works starts afresh.
  InputKeyDown(116);
  Frame();
  InputKeyUp(116);
  UpdateKeys();
  UpdateKeys();
  EXPECT_STREQ(solveText, "solving...");
  // A changed cell takes the question away.
  Level(0)[7] = CellBomb;
  Frame();
  EXPECT_STREQ(solveText, "");
  // So does leaving the editor while the solver works ("Exit" switches the
  // scene, which leaves the editor).
  Button(308);
  EXPECT_STREQ(solveText, "solving...");
  Button(328);
  EXPECT_EQ(currentScene, game);
  EXPECT_STREQ(solveText, "");
  transitionActive = 0;
  pendingScene = nullptr;
}

// ---- Labels --------------------------------------------------------------------------------

TEST(GdiText, WhiteSolidTextInsideItsBoxOnly) {
  OpenNullDisplay();
  ClearBack();
  DrawGdiString("Scroll Left", 100, 200, "MS Sans Serif", 9);
  uint16_t white = (uint16_t)PackColour(255, 255, 255, screenDepth);
  int inside = 0, outside = 0, other = 0;
  for (int y = 180; y < 240; y++)
    for (int x = 80; x < 260; x++) {
      uint16_t p = BackPixel(x, y);
      if (p == 0) continue;
      if (p != white) other++;
      if (x >= 100 && y >= 200 && y < 216)
        inside++;
      else
        outside++;
    }
  if (inside == 0) GTEST_SKIP() << "no installed font matches";
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(other, 0);  // solid: no blended edge pixels
  // An empty text draws nothing.
  ClearBack();
  DrawGdiString("", 100, 200, "MS Sans Serif", 9);
  EXPECT_EQ(BackPixel(101, 205), 0);
}

TEST_F(EditorTest, ButtonsDrawTheirBoxAndLabel) {
  ClearBack();
  MouseIdle(0, 0);
  Frame();
  uint16_t grey = (uint16_t)PackColour(80, 80, 80, screenDepth);
  EXPECT_EQ(BackPixel(32, 176), grey);
  EXPECT_EQ(BackPixel(131, 189), grey);
  EXPECT_EQ(BackPixel(32, 190), 0);
  // The chooser: the current level lit, levels of the world lighter.
  EXPECT_EQ(BackPixel(32, 40), (uint16_t)PackColour(220, 180, 100, screenDepth));
  EXPECT_EQ(BackPixel(48, 40), (uint16_t)PackColour(100, 100, 100, screenDepth));
  EXPECT_EQ(BackPixel(32 + 16 * 5, 40), grey);
  // Holes on the board.
  EXPECT_EQ(BackPixel(210 + 48 + 1, 51), (uint16_t)PackColour(50, 50, 50, screenDepth));
}

}  // namespace
