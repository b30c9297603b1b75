// The whole game on the null platform, driven through its main loop with
// scripted window messages: from the title to the menu, the first level of
// the training world played to its end, back to the menu, quit through the
// requester, and the save file read again by a second run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/gfx.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/text.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "frontend/widgets.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/shell_support.h"

namespace fs = std::filesystem;

namespace {

// A stand-in picture for one the art build has not made (every frame the
// same size, all in one row of the sheet).
void WriteFixturePicture(const std::string& path, int frameWidth, int frameHeight, int frames) {
  int width = frameWidth * (frames < 16 ? frames : 16);
  int height = frameHeight * ((frames + 15) / 16);
  std::vector<uint8_t> pixels((size_t)width * height * 3, 0x50);
  std::vector<SpriteFrame> table(frames);
  for (int i = 0; i < frames; i++) {
    int x = (i % 16) * frameWidth, y = (i / 16) * frameHeight;
    table[i] = SpriteFrame{x, y, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, 0};
  }
  ASSERT_TRUE(SaveGFX(path.c_str(), width, height, 24, 0, pixels.data(), nullptr, frames,
                      table.data()));
}

// The game's folders, in a scratch working folder so that Games.bin and
// Log.txt land there: the data folders of the assembled game, and stand-ins
// for pictures the art build has not made.
std::string MakeGameFolder() {
  char pattern[] = "/tmp/vantrel-endtoend-XXXXXX";
  char* dir = mkdtemp(pattern);
  if (!dir) return "";
  std::string root = dir;
  fs::path game = VANTREL_GAME_DIR;
  for (const char* folder : {"Worlds", "Languages", "Sounds"})
    if (fs::exists(game / folder)) fs::create_directory_symlink(game / folder, root + "/" + folder);
  fs::create_directories(root + "/Graphics");
  struct {
    const char* name;
    int w, h, frames;
  } pictures[] = {
      {"Title.gfx", 640, 480, 1},    {"Default.bkd", 640, 480, 1}, {"Progress.gfx", 16, 16, 48},
      {"Fonts.gfx", 8, 12, 540},     {"Sprites.gfx", 48, 48, 256}, {"Blocks.gfx", 48, 48, 256},
  };
  for (const auto& p : pictures) {
    fs::path real = game / "Graphics" / p.name;
    std::string here = root + "/Graphics/" + p.name;
    if (fs::exists(real))
      fs::create_symlink(real, here);
    else
      WriteFixturePicture(here, p.w, p.h, p.frames);
  }
  return root;
}

// ---- The main loop, one pass at a time ------------------------------------------

bool running = false;
int exitCode = -100;

bool Pass() {
  if (!running) return false;
  int code = 0;
  if (!RunLoopOnce(&code)) {
    running = false;
    exitCode = code;
  }
  return running;
}

template <typename F>
bool RunUntil(F condition, int maxPasses = 3000) {
  for (int i = 0; i < maxPasses; i++) {
    if (condition()) return true;
    if (!Pass()) return condition();
  }
  return condition();
}

// The pointer moves there; the frame after the pass reads it.
void MoveTo(int x, int y) {
  I_NullSetCursor(x, y);
  Pass();
}

void Click(int x, int y) {
  MoveTo(x, y);
  I_NullPushMessage(MsgLButtonDown, 0);
  Pass();
  I_NullPushMessage(MsgLButtonUp, 0);
  Pass();
}

void Key(int code) {
  I_NullPushMessage(MsgKeyDown, code);
  Pass();
  I_NullPushMessage(MsgKeyUp, code);
  Pass();
}

bool SceneIs(const char* name) {
  return currentScene && !transitionActive && std::strcmp(currentScene->name, name) == 0;
}

// Centre of the confirm button of the requester opened at (x, y).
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

// Where a cell of the given code lies in the level's cells.
bool FindCell(const World* world, int level, int code, int* col, int* row) {
  for (int i = 0; i < 64; i++)
    if (world->cells[level * 64 + i] == code) {
      *col = i % 8;
      *row = i / 8;
      return true;
    }
  return false;
}

int ScreenX(int col) { return (int)board.originX + 48 * col + 24; }
int ScreenY(int row) { return (int)board.originY + 48 * row + 24; }

// The little-endian reader of Games.bin.
struct Reader {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  bool ok = true;
  int32_t Long() {
    if (at + 4 > bytes.size()) {
      ok = false;
      return 0;
    }
    uint32_t v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
    at += 4;
    return (int32_t)v;
  }
  std::string String() {
    std::string s;
    while (at < bytes.size() && bytes[at]) s.push_back((char)bytes[at++]);
    if (at >= bytes.size()) ok = false;
    at++;
    return s;
  }
};

int StartGame() {
  exitCode = -100;
  int rc = shell_test::StartWholeGame();
  running = rc == 0;
  return rc;
}

TEST(EndToEnd, TitleMenuTrainingLevelMenuQuitAndTheSaveFile) {
  ASSERT_TRUE(fs::exists(fs::path(VANTREL_GAME_DIR) / "Worlds" / "Training.wld"))
      << "the game's data is built with the game";
  std::string root = MakeGameFolder();
  ASSERT_FALSE(root.empty());
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(root.c_str()), 0);

  ASSERT_EQ(StartGame(), 0);
  // The start-up frames, then the title.
  ASSERT_TRUE(RunUntil([] { return startupFrames < 0; }));
  ASSERT_TRUE(SceneIs("Title"));

  // A click leaves the title for the menu.
  Click(320, 240);
  ASSERT_TRUE(RunUntil([] { return SceneIs("Progress"); }, 200));
  ASSERT_NE(CurrentGame, nullptr);
  ASSERT_NE(CurrentWorld, nullptr);
  EXPECT_EQ(CurrentWorld->number, -10) << "the training world comes first";
  EXPECT_EQ(WorldList.selected, 0);
  EXPECT_EQ(GetCurrentLevel(), 0);
  World* training = CurrentWorld;
  Pass();

  // Start.
  Click(560, 462);
  ASSERT_TRUE(RunUntil([] { return SceneIs("Game"); }, 200));

  // The training tips of level 0: each click moves on to the next one.
  for (int tip = 0; tip < 2; tip++) {
    ASSERT_TRUE(RunUntil([] { return TipShown() != 0; }, 400)) << "tip " << tip;
    Click(630, 470);
  }
  ASSERT_TRUE(RunUntil([] { return !TipShown() && !trainingLock; }, 200));

  // Roll from the start to the exit.
  int sc, sr, ec, er;
  ASSERT_TRUE(FindCell(training, 0, CellStart, &sc, &sr));
  ASSERT_TRUE(FindCell(training, 0, CellExit, &ec, &er));
  MoveTo(ScreenX(sc), ScreenY(sr));
  I_NullPushMessage(MsgLButtonDown, 0);
  Pass();
  MoveTo(ScreenX(ec), ScreenY(er));
  I_NullPushMessage(MsgLButtonUp, 0);
  Pass();

  // Completed: the countdown runs out and level 1 follows.
  ASSERT_TRUE(RunUntil([] { return GetCurrentLevel() == 1; }, 2000));
  int score = GetScore();
  EXPECT_GE(score, 500);
  EXPECT_EQ(CurrentGame->bestLevel[0], 1);
  Pass();

  // Escape goes back to the menu; the level list shows level 1.
  Key(27);
  ASSERT_TRUE(RunUntil([] { return SceneIs("Progress"); }, 200));
  EXPECT_EQ(GetCurrentLevel(), 1);
  EXPECT_EQ(GetPlayableLevelCount(), 2);
  EXPECT_EQ(GetScore(), score);
  int panel = InfoTabList.selected;
  std::string slotName = EntryAt(&GameList, 0)->name;

  // A world made with the editor: scroll the world list down with its
  // thumb, pick the world, start, F1 into the editor and its Exit back.
  int made = -1;
  for (int i = 0; i < WorldList.count; i++)
    if (((World*)EntryAt(&WorldList, i)->data)->number > 500) made = i;
  ASSERT_GE(made, 0) << "a world made with the editor comes with the game";
  int thumbX = 342 + 230 + 9 + 5;
  MoveTo(thumbX, 62);
  I_NullPushMessage(MsgLButtonDown, 0);
  Pass();
  MoveTo(thumbX, 62 + 300);
  Pass();  // the frame that sees the pointer moved with the button held
  I_NullPushMessage(MsgLButtonUp, 0);
  Pass();
  int rowY = 60 + 48 * made - worldListBox.scroll + 24;
  ASSERT_GT(rowY, 60);
  ASSERT_LT(rowY, 60 + 128);
  Click(450, rowY);
  ASSERT_EQ(WorldList.selected, made);
  ASSERT_GT(CurrentWorld->number, 500);
  Click(560, 462);
  ASSERT_TRUE(RunUntil([] { return SceneIs("Game"); }, 200));
  Pass();
  Key(112);
  ASSERT_TRUE(RunUntil([] { return SceneIs("ConstructionKit"); }, 200));
  Pass();
  Click(80, 334);  // Exit
  ASSERT_TRUE(RunUntil([] { return SceneIs("Game"); }, 200));
  EXPECT_GT(CurrentWorld->number, 500);
  Pass();
  Key(27);
  ASSERT_TRUE(RunUntil([] { return SceneIs("Progress"); }, 200));
  EXPECT_EQ(GetScore(), score);

  // Another language, under the language tab: the default-named slot
  // takes the new language's name.
  ASSERT_EQ(InfoTabList.selected, 1);
  ASSERT_GE(LanguageList.count, 2);
  int language = LanguageList.selected == 0 ? 1 : 0;
  std::string before = EntryAt(&GameList, 0)->name;
  Click(100, 327 + 18 * language + 9);
  ASSERT_EQ(LanguageList.selected, language);
  slotName = EntryAt(&GameList, 0)->name;
  EXPECT_NE(slotName, before);
  EXPECT_EQ(slotName, GetText(TextUntitled));

  // Escape on the menu asks; "Yes!" ends the program.
  Key(27);
  ASSERT_TRUE(RequesterOpen());
  int bx, by;
  YesButton(268, 117, GetText(TextQuitReq), &bx, &by);
  MoveTo(bx, by);
  Pass();
  Click(bx, by);
  ASSERT_TRUE(RunUntil([] { return !running; }, 200));
  EXPECT_EQ(exitCode, 0);

  // Games.bin: one slot with the score and the training world's progress.
  Reader file;
  {
    FILE* f = std::fopen("Games.bin", "rb");
    ASSERT_NE(f, nullptr);
    int c;
    while ((c = std::fgetc(f)) != EOF) file.bytes.push_back((uint8_t)c);
    std::fclose(f);
  }
  EXPECT_EQ(file.Long(), MakeTag("VNGS"));
  EXPECT_EQ(file.Long(), 1);  // slots
  EXPECT_EQ(file.Long(), 0);  // selected slot
  EXPECT_EQ(file.Long(), panel);
  EXPECT_EQ(file.String(), slotName);
  EXPECT_EQ(file.Long(), score);
  EXPECT_EQ(file.Long(), made);  // world index
  int worlds = file.Long();
  ASSERT_GE(worlds, 1);
  bool trainingFound = false;
  for (int i = 0; i < worlds && file.ok; i++) {
    int number = file.Long(), current = file.Long(), best = file.Long();
    if (number == -10) {
      trainingFound = true;
      EXPECT_EQ(current, 1);
      EXPECT_EQ(best, 1);
    }
  }
  EXPECT_TRUE(trainingFound);
  EXPECT_EQ(file.Long(), language);
  EXPECT_TRUE(file.ok);
  EXPECT_EQ(file.at, file.bytes.size());

  // A second run finds it all again.
  ASSERT_EQ(StartGame(), 0);
  ASSERT_TRUE(RunUntil([] { return startupFrames < 0; }));
  ASSERT_NE(CurrentGame, nullptr);
  EXPECT_EQ(GetScore(), score);
  EXPECT_EQ(CurrentWorld->number, -10);
  EXPECT_EQ(GetCurrentLevel(), 1);
  EXPECT_EQ(InfoTabList.selected, panel);
  EXPECT_EQ(LanguageList.selected, language);
  EXPECT_EQ(std::string(EntryAt(&GameList, 0)->name), slotName);
  I_NullPushMessage(MsgDestroy, 0);
  RunUntil([] { return !running; }, 100);

  ASSERT_EQ(chdir(previous), 0);
  fs::remove_all(root);
}

}  // namespace
