// The title, menu and quit screens, driven frame by frame with scripted
// mouse and keys on the null display, over worlds and save slots made in
// memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/gfx.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "frontend/widgets.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/front_support.h"

namespace {

using namespace front;

void SetText(int key, const char* text) {
  if (TextTable.count == 0) InitTextTable();
  ASSERT_LT(key, TextTable.count);
  std::free(TextTable.entries[key].data);
  TextTable.entries[key].data = strdup(text);
}

// A world of `levels` levels; level L holds a block of (L mod 8) + 1
// columns by 2 rows, so the miniatures differ.
World* AddWorld(const char* name, int number, int levels) {
  World* world = (World*)std::calloc(1, sizeof(World));
  world->name = strdup(name);
  world->path = strdup((std::string("Worlds/") + name + ".wld").c_str());
  world->number = number;
  for (int& cell : world->cells) cell = -1;
  for (int level = 0; level < levels; level++)
    for (int col = 0; col <= level % 8; col++)
      for (int row = 1; row <= 2; row++) world->cells[level * 64 + col + 8 * row] = 1;
  world->levelCount = levels;
  NamedEntry* entry = Add(&WorldList, name);
  entry->data = world;
  entry->value = number;
  return world;
}

SavedGame* GameAt(int index) { return (SavedGame*)EntryAt(&GameList, index)->data; }

// Centre of the requester's confirm button for a requester at (x, y) with
// this text (the box is the wrapped text plus margins; the button hangs
// from its bottom edge near the right end).
void YesButton(int x, int y, const char* text, int* bx, int* by) {
  Image* font = FindImage("Graphics/Fonts.gfx");
  std::string copy = text;
  int lines = 1, widest = 0;
  if (font) widest = WrapString(copy.data(), 200, font, 0, -1, &lines);
  int W = widest + 9, H = lines * 15 + 8;
  int c = font ? StringWidth(GetText(TextYes), font, 0, -1) : 0;
  *bx = x + W - c - 20 + (c + 10) / 2;
  *by = y + H - 1 + 11;
}

struct MenuTest : ::testing::Test {
  Image* font = nullptr;
  Scene* progress = nullptr;
  Scene* quit = nullptr;
  Scene* title = nullptr;

  static void ClearLists() {
    FreeGames();
    Clear(&GameList);
    FreeWorlds();
    Clear(&WorldList);
    Clear(&LevelList);
    GameList.selected = WorldList.selected = LevelList.selected = -1;
  }

  void SetUp() override {
    ClearLists();
    OpenNullDisplay();
    ResetInput();
    ClearActors();
    ResetScenes();
    title = RegisterScene("Title", TitleScene);
    progress = RegisterScene("Progress", ProgressScene);
    RegisterScene("Game", GameScene);
    quit = RegisterScene("Quit", QuitScene);
    currentScene = progress;
    quitChosen = 0;
    quitRequested = 0;
    SetText(TextUntitled, "Untitled");
    SetText(TextYes, "Yes!");
    SetText(TextDeleteGameReq, "Delete this game?");
    SetText(TextQuitReq, "Really quit?");
    // A font of 8 by 10 glyphs, found by the tips under its file name.
    font = MakeSheet(240, 8, 10);
    std::free(font->name);
    font->name = strdup("Graphics/Fonts.gfx");
    fontSheet = font;
    Clear(&InfoTabList);
    Add(&InfoTabList, "HELP");
    Add(&InfoTabList, "LANGUAGE");
    InfoTabList.selected = 1;
    Clear(&HelpTopicList);
    for (int i = 0; i < 12; i++) Add(&HelpTopicList, ("Topic " + std::to_string(i)).c_str());
    HelpTopicList.selected = -1;
    for (ListBox* box : {&gameListBox, &helpListBox, &languageListBox, &worldListBox,
                         &levelListBox})
      box->scroll = 0;
  }

  // The menu as it stands after entering: slots, worlds, the miniature
  // surface, the level rows and the menu actor.
  void EnterMenu() {
    WorldList.selected = 0;
    SelectGame(GameAt(GameList.selected < 0 ? 0 : GameList.selected));
    CreateMiniatureSurface();
    RebuildLevelRows();
    ASSERT_NE(NewLogicActor(MenuActor), nullptr);
  }

  // One frame of the menu: the scene's frame, then the actors.
  void Frame() {
    ProgressScene(SceneFrame);
    RunActors();
  }

  void TearDown() override {
    if (textEntryActive) EndTextEntry();
    CloseRequester();
    HideTip();
    ClearActors();
    FreeMiniatureSurface();
    FreeWorldIcons();
    ClearLists();
    fontSheet = nullptr;
    FreeImage(font);
    ResetScenes();
    ResetInput();
  }

  // Clicks at a point: a press in one frame, the release in the next.
  void Click(int x, int y) {
    PressLeft(x, y);
    Frame();
    ReleaseLeft(x, y);
    Frame();
    MouseIdle(x, y);
  }

  // Clicks the confirm button of an open requester at (x, y).
  void Confirm(int x, int y, const char* text) {
    int bx, by;
    YesButton(x, y, text, &bx, &by);
    MouseIdle(bx, by);
    Frame();  // the requester sees the pointer on its button
    PressLeft(bx, by);
    Frame();
    MouseIdle(bx, by);
  }

  void PressKey(int code) {
    InputKeyDown(code);
    Frame();
    InputKeyUp(code);
    UpdateKeys();
    UpdateKeys();
  }
};

// ---- Save slots ------------------------------------------------------------------

TEST_F(MenuTest, NewGameStartsRenamingAndAClickCommits) {
  AddWorld("One", 1, 5);
  NewGame("Alpha");
  EnterMenu();
  Click(58, 105);  // the new-game button
  ASSERT_EQ(GameList.count, 2);
  EXPECT_EQ(GameList.selected, 1);
  EXPECT_EQ(CurrentGame, GameAt(1));
  ASSERT_EQ(editEntry, EntryAt(&GameList, 1));
  EXPECT_TRUE(textEntryActive);
  EXPECT_STREQ(editBuffer, "Untitled");

  // Backspace four times and type "Bo".
  for (int i = 0; i < 4; i++) {
    InputKeyDown(8);
    UpdateKeys();
  }
  I_NullSetKeyChar('B', 'B');
  I_NullSetKeyChar('O', 'o');
  InputKeyDown('B');
  UpdateKeys();
  InputKeyDown('O');
  UpdateKeys();
  EXPECT_STREQ(editBuffer, "UntiBo");
  EXPECT_STREQ(EntryAt(&GameList, 1)->name, "Untitled");

  // A click anywhere ends the typing and keeps the name.
  PressLeft(620, 300);
  Frame();
  EXPECT_FALSE(textEntryActive);
  EXPECT_EQ(editEntry, nullptr);
  EXPECT_STREQ(EntryAt(&GameList, 1)->name, "UntiBo");
}

struct DeleteCase {
  int slots;
  int selected;
  const char* namesAfter;  // the remaining names, joined
  int selectedAfter;
};

TEST_F(MenuTest, DeleteConfirmedSelectsTheNextOrTheLastOrAFreshGame) {
  const DeleteCase cases[] = {
      {3, 2, "A B", 1},       // the last: the new last one
      {3, 1, "A C", 1},       // the middle: the one that took its place
      {3, 0, "B C", 0},       // the first
      {1, 0, "Untitled", 0},  // the only one: a fresh default-named slot
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.slots) + " slots, deleting " + std::to_string(c.selected));
    ClearLists();
    ClearActors();
    FreeMiniatureSurface();
    AddWorld("One", 1, 5);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < c.slots; i++) NewGame(names[i]);
    GameList.selected = c.selected;
    GameAt(c.selected)->score = 77;  // the deleted slot's mark
    EnterMenu();
    Click(80, 105);  // the delete button
    ASSERT_TRUE(RequesterOpen());
    Confirm(60, 120, "Delete this game?");
    EXPECT_FALSE(RequesterOpen());
    std::string joined;
    for (int i = 0; i < GameList.count; i++)
      joined += std::string(i ? " " : "") + EntryAt(&GameList, i)->name;
    EXPECT_EQ(joined, c.namesAfter);
    EXPECT_EQ(GameList.selected, c.selectedAfter);
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame, GameAt(c.selectedAfter));
    for (int i = 0; i < GameList.count; i++) EXPECT_NE(GameAt(i)->score, 77);
  }
}

TEST_F(MenuTest, DeleteCancelledByAClickOutsideTheRequester) {
  AddWorld("One", 1, 5);
  NewGame("A");
  NewGame("B");
  GameList.selected = 1;
  EnterMenu();
  Click(80, 105);
  ASSERT_TRUE(RequesterOpen());
  PressLeft(620, 300);
  Frame();
  EXPECT_FALSE(RequesterOpen());
  EXPECT_EQ(GameList.count, 2);
  EXPECT_EQ(GameList.selected, 1);
}

// ---- Quit ------------------------------------------------------------------------

TEST_F(MenuTest, EscapeOpensTheQuitRequesterAndAClickOutsideCancels) {
  AddWorld("One", 1, 5);
  NewGame("A");
  EnterMenu();
  MouseIdle(620, 300);
  PressKey(27);
  ASSERT_TRUE(RequesterOpen());
  PressKey(27);  // already open: nothing more
  EXPECT_TRUE(RequesterOpen());
  PressLeft(620, 300);
  Frame();
  EXPECT_FALSE(RequesterOpen());
  Frame();
  EXPECT_EQ(quitChosen, 0);
  EXPECT_EQ(currentScene, progress);
  EXPECT_FALSE(transitionActive);
}

TEST_F(MenuTest, ExitButtonAndConfirmLeaveForQuitThroughTheTransition) {
  AddWorld("One", 1, 5);
  NewGame("A");
  EnterMenu();
  Click(287, 106);  // the exit button
  ASSERT_TRUE(RequesterOpen());
  Confirm(268, 117, "Really quit?");
  EXPECT_EQ(currentScene, quit);
  EXPECT_TRUE(transitionActive);
  EXPECT_EQ(quitChosen, 0);
  // The menu left: its generated pictures went with it.
  EXPECT_EQ(miniatureSurface, nullptr);
  EXPECT_FALSE(quitRequested);
  QuitScene(SceneFrame);
  EXPECT_TRUE(quitRequested);
  quitRequested = 0;
}

// ---- Worlds and levels ---------------------------------------------------------------

// Centre of level L's cell in the level list.
void LevelCell(int level, int* x, int* y) {
  int row = level / 4, k = level % 4;
  *x = 342 + 4 + 57 * k + 25;
  *y = 223 - levelListBox.scroll + 52 * row + 2 + 25;
}

TEST_F(MenuTest, LockedLevelsShowTheMarkAndCannotBePicked) {
  AddWorld("One", 1, 10);
  SavedGame* game = NewGame("A");
  game->bestLevel[0] = 2;  // levels 0 to 2 are open
  EnterMenu();
  ASSERT_EQ(GetPlayableLevelCount(), 3);
  ClearBack();
  MouseIdle(0, 0);
  Frame();
  int x, y;
  uint16_t white = (uint16_t)PackColour(255, 255, 255, screenDepth);
  LevelCell(5, &x, &y);
  EXPECT_EQ(BackPixel(x, y - 1), white);  // the locked mark
  LevelCell(1, &x, &y);
  EXPECT_NE(BackPixel(x, y - 1), white);

  const struct {
    int level;
    int current;
  } clicks[] = {{5, 0}, {3, 0}, {2, 2}, {1, 1}, {9, 1}};
  for (const auto& c : clicks) {
    LevelCell(c.level, &x, &y);
    PressLeft(x, y);
    Frame();
    MouseIdle(x, y);
    EXPECT_EQ(GetCurrentLevel(), c.current) << "clicked level " << c.level;
  }
}

TEST_F(MenuTest, PickingAWorldScrollsTheLevelListToTheCurrentLevel) {
  AddWorld("One", 1, 5);
  AddWorld("Two", 2, 64);
  SavedGame* game = NewGame("A");
  game->currentLevel[1] = 40;
  game->bestLevel[1] = 63;
  EnterMenu();
  EXPECT_EQ(LevelList.count, 2);
  // The world list's second row.
  PressLeft(400, 60 + 48 + 20);
  Frame();
  MouseIdle(400, 60 + 48 + 20);
  EXPECT_EQ(WorldList.selected, 1);
  EXPECT_EQ(CurrentWorld, (World*)EntryAt(&WorldList, 1)->data);
  EXPECT_EQ(LevelList.count, 16);
  EXPECT_EQ(LevelList.selected, 10);
  EXPECT_EQ(levelListBox.scroll, 11 * 52 - 212);  // row 10 at the bottom edge
  EXPECT_EQ(miniaturesDrawn, 64);
  // Back to the first world: its level 0 at the top again.
  PressLeft(400, 60 + 20);
  Frame();
  EXPECT_EQ(LevelList.count, 2);
  EXPECT_EQ(levelListBox.scroll, 0);
}

TEST_F(MenuTest, MiniaturesAreDrawnAgainAfterLostSurfaces) {
  AddWorld("One", 1, 5);
  NewGame("A");
  EnterMenu();
  ASSERT_NE(miniatureSurface, nullptr);
  EXPECT_EQ(miniatureSize[0][3], 4);
  EXPECT_EQ(miniatureSize[1][3], 2);
  auto pixel = [] {
    uint16_t* p = LockSurface(miniatureSurface, 0, 0, 1, 1);
    uint16_t v = p ? *p : 0;
    UnlockSurface(miniatureSurface);
    return v;
  };
  uint16_t green = (uint16_t)PackColour(90, 170, 110, screenDepth);
  EXPECT_EQ(pixel(), green);
  FillSurfaceRect(miniatureSurface, 0, 0, 640, 300, PackColour(255, 0, 255, screenDepth));
  surfacesRestored = True;
  MouseIdle(0, 0);
  ProgressScene(SceneFrame);
  surfacesRestored = False;
  EXPECT_EQ(pixel(), green);
}

// ---- World icons ----------------------------------------------------------------

TEST_F(MenuTest, WorldIconsComeFromThePictureBesideEachWorldFile) {
  // World 0 has a picture beside its file whose frame 0 is 40 by 30 at
  // (8, 4); world 1 has none; world 13 lands in the second row of icons.
  std::string dir = ::testing::TempDir();
  std::string gfx = dir + "front_icon.gfx";
  std::vector<uint8_t> pixels(64 * 48 * 3, 200);
  SpriteFrame frame0 = {8, 4, 40, 30, 0, 0, 40, 30, 0};
  ASSERT_TRUE(SaveGFX(gfx.c_str(), 64, 48, 24, 0, pixels.data(), nullptr, 1, &frame0));
  for (int i = 0; i < 14; i++) {
    World* world = AddWorld(("W" + std::to_string(i)).c_str(), i, 1);
    std::free(world->path);
    world->path = strdup((dir + (i == 0 || i == 13 ? "front_icon.wld" : "front_none.wld")).c_str());
  }
  BuildWorldIcons();
  ASSERT_NE(worldIcons, nullptr);
  EXPECT_EQ(worldIcons->width, 640);
  EXPECT_EQ(worldIcons->height, (14 / 12 + 1) * 44);
  ASSERT_EQ(worldIcons->frameCount, 14);
  SpriteFrame* a = GetSpriteFrame(worldIcons, 0);
  EXPECT_EQ(a->left, 0);
  EXPECT_EQ(a->top, 0);
  EXPECT_EQ(a->width, 40);
  EXPECT_EQ(a->height, 30);
  EXPECT_EQ(GetSpriteFrame(worldIcons, 1)->width, 0);
  SpriteFrame* b = GetSpriteFrame(worldIcons, 13);
  EXPECT_EQ(b->left, 52);
  EXPECT_EQ(b->top, 44);
  EXPECT_EQ(b->width, 40);
  // The icon's pixels were copied; the loaded picture is gone again.
  EXPECT_EQ(worldIcons->pixels[(44 * 640 + 52) * 3], 200);
  EXPECT_EQ(FindImage(gfx.c_str()), nullptr);
  EXPECT_NE(worldIcons->surface, nullptr);
  FreeWorldIcons();
  EXPECT_EQ(worldIcons, nullptr);
  std::remove(gfx.c_str());
}

// ---- Help -------------------------------------------------------------------------

TEST_F(MenuTest, HelpTopicShowsItsTipAndAClickElsewhereClearsIt) {
  AddWorld("One", 1, 5);
  NewGame("A");
  EnterMenu();
  InfoTabList.selected = 0;
  PressLeft(100, 327 + 4 * 18 + 9);  // topic 4
  Frame();
  MouseIdle(100, 327 + 4 * 18 + 9);
  EXPECT_EQ(HelpTopicList.selected, 4);
  EXPECT_TRUE(TipShown());
  PressLeft(620, 300);
  Frame();
  EXPECT_EQ(HelpTopicList.selected, -1);
  EXPECT_FALSE(TipShown());
}

// ---- Title ------------------------------------------------------------------------

TEST_F(MenuTest, TitleLeavesOnAClickOrAfter500Units) {
  currentScene = title;
  titleTimer = 0;
  frameStep = 1.0f;
  InputKeyDown(32);  // keys do nothing here
  // Frame n sees n - 1 units spent: frame 501 sees exactly 500, which is
  // not more than 500; frame 502 leaves.
  for (int i = 0; i < 501; i++) TitleScene(SceneFrame);
  EXPECT_EQ(currentScene, title);
  TitleScene(SceneFrame);
  EXPECT_EQ(currentScene, progress);
  EXPECT_TRUE(transitionActive);

  ResetScenes();
  title = RegisterScene("Title", TitleScene);
  progress = RegisterScene("Progress", ProgressScene);
  currentScene = title;
  titleTimer = 0;
  PressLeft(10, 10);
  TitleScene(SceneFrame);
  EXPECT_EQ(currentScene, progress);
  // The menu's enter waits for the end of the transition.
  EXPECT_EQ(pendingScene, progress);
  transitionActive = 0;
  pendingScene = nullptr;
  frameStep = 0.7f;
}

}  // namespace
