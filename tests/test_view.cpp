// What the player sees: the game, the menu and the editor drawn by the real
// scenes on the null display over coded pictures, where every frame of
// every sheet has a colour of its own. Each screen is checked against a
// table of (what, where, which frame) taken from the game's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "frontend/editor.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/coded_sheets.h"
#include "support/play.h"
#include "support/player.h"

using namespace coded;

namespace {

void ExpectPieces(const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) ExpectPiece(p);
}

void ExpectLabels(const std::vector<Label>& labels) {
  for (const Label& l : labels) ExpectLabel(l);
}

// Top-left corner of a board cell on the screen.
int CellLeft(int col) { return (int)board.originX + 48 * col; }
int CellTop(int row) { return (int)board.originY + 48 * row; }

// The pointer's frame as the pool drew it last.
int PointerFrame() {
  for (int i = 0; i <= maxUsedActor; i++)
    if (actorPool[i].inUse && actorPool[i].behaviour == CursorBehaviour)
      return (int)actorPool[i].frame;
  return -1;
}

// Row 3: the marble's start, two floors, stones, fixed floor and the exit.
const play::Level gameLevel = {"........", "........", "........", "S##o=E..",
                               "........", "........", "........", "........"};

struct GameView : ::testing::Test {
  void SetUp() override {
    player::SetUp();
    HideTip();
    play::LoadWorld({gameLevel}, 1, 120);
    play::MoveTo(400, 30);  // away from the HUD and the board
    lidOpen = False;
    lidOffset = 0;
    play::StartLevel(0);
    // The landing sparkles die away before anything is looked at.
    ASSERT_TRUE(play::RunUntil([] { return play::CountActors(SparkleBehaviour) == 0; }, 200));
    board.swapCount = 12;
  }
  void TearDown() override {
    play::Release();
    play::Frame();
    HideTip();
  }
};

}  // namespace

TEST_F(GameView, HudAtRest) {
  play::Frame();
  int pocket = (int)pocketFrame;
  ExpectPieces({
      {"back button", SheetSprites, 85, 38, 439, TopLeft},
      {"upper HUD panel", SheetSprites, 80, 24, 14, TopLeft},
      {"lower HUD panel", SheetSprites, 81, 24, 252, TopLeft},
      {"marble rolling in the pocket", SheetSprites, pocket, 47, 305, TopLeft},
      {"inside of the pocket", SheetSprites, 91, 55, 315, TopLeft},
      {"marble in the second compartment", SheetSprites, 32, 116, 305, TopLeft},
      // The upper lid halves are drawn from y 297 and cut at y 299, the top
      // of the pocket's band.
      {"pocket lid, upper half", SheetSprites, 87, 40, 297, BottomRight},
      {"pocket lid, upper half, cut by the band", SheetSprites, 87, 40, 299, TopLeft},
      {"pocket lid, lower half", SheetSprites, 88, 40, 324, TopLeft},
      {"second lid, upper half", SheetSprites, 89, 108, 297, BottomRight},
      {"second lid, upper half, cut by the band", SheetSprites, 89, 108, 299, TopLeft},
      {"second lid, lower half", SheetSprites, 90, 108, 324, TopLeft},
      {"the pointer, its hot spot 5, 5 in", SheetSprites, PointerFrame(), 395, 25, TopLeft},
  });
  ExpectLabels({
      {"score", "120", 208, 0, 160, 157, AlignRight},
      {"GIVE UP label", "GIVE", 236, -1, 71, 275, AlignCentre},
      {"SWAPS label", "SWAP", 236, -1, 76, 368, AlignCentre},
      {"LEFT label", "LEFT", 236, -1, 135, 368, AlignCentre},
      {"swap counter", "12", 208, -1, 76, 395, AlignCentre},
      {"blocks left", "5", 208, -1, 135, 395, AlignCentre},
  });
}

TEST_F(GameView, HudUnderThePointer) {
  // On the back button: it lights up, and resting there brings its tip.
  play::MoveTo(75, 458);
  play::Frames(30);
  ExpectPiece({"lit back button", SheetSprites, 86, 38, 439, TopLeft});
  ASSERT_TRUE(TipShown());
  ExpectBalloonPointer("back button's tip", 50, 437, 1);

  // Resting on the score brings its tip, pointing at (100, 150). (A
  // balloon still up would stay, so the pointer leaves the HUD first.)
  play::MoveTo(300, 200);
  play::Frame();
  ASSERT_FALSE(TipShown());
  play::MoveTo(150, 175);
  play::Frames(30);
  ASSERT_TRUE(TipShown());
  ExpectBalloonPointer("score's tip", 100, 150, 1);

  // On the pocket the lid opens: the upper half leaves the band, the
  // lower half sits 24 pixels lower.
  play::MoveTo(95, 352);
  play::Frames(13);
  ExpectPiece({"open lid, lower half", SheetSprites, 88, 40, 348, BottomRight});
  EXPECT_NE(ScreenPixel(40, 299), Code(SheetSprites, 87)) << "the upper lid half stays in view";
}

TEST_F(GameView, HoverHighlightHeldBlockAndDrag) {
  // Over a movable block: the highlight, frame 82, one pixel up and left
  // of the cell's corner.
  play::MoveToCell(2, 3);
  play::Frame();
  ExpectPiece({"hover over floor", SheetSprites, 82, CellLeft(2) - 1, CellTop(3) - 1, TopLeft});

  // Holding the stones: they hang 16 pixels up and left of the pointer,
  // and the block under the pointer is highlighted.
  play::MoveToCell(3, 3);
  play::Press();
  play::Frame();
  play::MoveToCell(1, 3);
  play::Frame();
  ExpectPieces({
      {"held stones", SheetBlocks, 117, play::CellX(1) - 16, play::CellY(3) - 16, TopLeft},
      {"swap target", SheetSprites, 82, CellLeft(1) - 1, CellTop(3) - 1, TopLeft},
  });
  play::MoveTo(300, 400);  // let go over a hole: nothing is swapped
  play::Release();
  play::Frame();
  ASSERT_EQ(board.swapCount, 12);

  // Dragging from the marble: the marble hangs under the pointer; a fixed
  // block is marked with frame 83, a movable one with 82.
  play::MoveToCell(0, 3);
  play::Press();
  play::Frame();
  play::MoveToCell(4, 3);
  play::Frame();
  ExpectPieces({
      {"drag over fixed floor", SheetSprites, 83, CellLeft(4) - 1, CellTop(3) - 1, TopLeft},
      {"marble under the pointer", SheetSprites, 32, play::CellX(4) - 24, play::CellY(3) - 24,
       BottomRight},
  });
  play::MoveToCell(2, 3);
  play::Frame();
  ExpectPiece({"drag over floor", SheetSprites, 82, CellLeft(2) - 1, CellTop(3) - 1, TopLeft});
  play::MoveTo(300, 400);
  play::Release();
  play::Frame();
}

// ---- The menu ---------------------------------------------------------------------

namespace {

struct MenuView : ::testing::Test {
  void SetUp() override {
    player::SetUp();
    player::MakeLists();
    HideTip();
    CloseRequester();
    play::MoveTo(620, 300);
    player::Enter(ProgressScene);
  }
  void TearDown() override {
    HideTip();
    CloseRequester();
  }
};

// The second tab starts where the first one's label and margin end: "HELP"
// is 4 glyphs of 5 pixels (spacing -1), the tabs start at 48, the margin
// is 15.
constexpr int SecondTab = 48 + 4 * (GlyphWidth - 1) + 15;

}  // namespace

TEST_F(MenuView, MenuAtRest) {
  blinkTimer = 0;  // the "Start" label is in its shown half
  play::Frame();
  ExpectPieces({
      {"title panel", SheetMenu, 30, 42, 21, TopLeft},
      {"slot panel top", SheetMenu, 16, 32, 82, TopLeft},
      {"slot panel", SheetMenu, 19, 32, 121, TopLeft},
      {"slot panel bottom", SheetMenu, 20, 32, 259, TopLeft},
      {"info panel top", SheetMenu, 21, 32, 282, TopLeft},
      {"info panel", SheetMenu, 19, 32, 321, TopLeft},
      {"info panel bottom", SheetMenu, 20, 32, 459, TopLeft},
      {"world panel top", SheetMenu, 17, 326, 16, TopLeft},
      {"world panel", SheetMenu, 18, 326, 34, TopLeft},
      {"world panel bottom", SheetMenu, 40, 326, 438, TopLeft},
      {"Start button", SheetMenu, 22, 540, 452, TopLeft},
      {"slots' scroll thumb", SheetMenu, 24, 50 + 226 + 10, 127, TopLeft},
      {"worlds' scroll thumb", SheetMenu, 24, 342 + 230 + 9, 60, TopLeft},
      {"levels' scroll thumb", SheetMenu, 24, 342 + 230 + 9, 223, TopLeft},
      // The selected tab (LANGUAGE) is drawn again over its neighbour.
      {"HELP tab", SheetMenu, 37, 48, 297, TopLeft},
      {"LANGUAGE tab, selected, on top", SheetMenu, 34, SecondTab, 297, TopLeft},
      {"level 1 not reached yet", SheetFonts, 235, 342 + 4 + 57 + 25 - 3, 223 + 2 + 24 - 4,
       TopLeft},
  });
  ExpectLabels({
      {"GAME heading", "GAME", 428, -1, 164, 91, AlignCentre},
      {"WORLD heading", "WORLD", 428, -1, 462, 26, AlignCentre},
      {"LEVEL heading", "LEVEL", 428, -1, 462, 189, AlignCentre},
      {"blinking Start", "Start", 0, -1, 536, 455, AlignRight},
      {"first slot's name", "Al", 0, -1, 54, 127, AlignLeft},
      {"first slot's score", "120", 0, -1, 50 + 226 - 4, 127, AlignRight},
      {"second slot's score", "7", 0, -1, 50 + 226 - 4, 127 + 18, AlignRight},
      {"world row 0: the training mission", "Drill", 0, -1, 342 + 60, 60 + 4, AlignLeft},
      {"world row 1: its name", "Cd", 0, -1, 342 + 60, 60 + 48 + 4, AlignLeft},
      {"world row 1: its progress", "0%", 0, -1, 342 + 230 - 8, 60 + 48 + 4, AlignRight},
      {"HELP tab's label", "HELP", 236, -1, 48 + 7, 297, AlignLeft},
      {"selected tab's label, a pixel lower", "LANGUAGE", 236, -1, SecondTab + 7, 298,
       AlignLeft},
  });
}

TEST_F(MenuView, StartButtonUnderThePointer) {
  play::MoveTo(575, 470);
  play::Frames(30);
  ExpectPiece({"lit Start button", SheetMenu, 23, 540, 452, TopLeft});
  ASSERT_TRUE(TipShown());
  ExpectBalloonPointer("Start button's tip", 550, 450, 2);
}

TEST_F(MenuView, StartLabelBlinks35Shown35Hidden) {
  // At frame step 1 the label shows while its timer is below 35 and hides
  // until it passes 70, when the timer starts again.
  const Label start = {"Start", "Start", 0, -1, 536, 455, AlignRight};
  blinkTimer = 0;
  std::string seen;
  for (int frame = 1; frame <= 142; frame++) {
    play::Frame();
    seen += LabelShown(start) ? '#' : '.';
  }
  std::string cycle = std::string(34, '#') + std::string(37, '.');
  EXPECT_EQ(seen, cycle + cycle);
}

TEST_F(MenuView, HelpTopicTipPointsAtItsPlace) {
  // The help tab, then topic 5, whose tip points at the second tab: at the
  // width of "HELP" in the tab font plus 88.
  play::MoveTo(60, 300);
  play::Click();
  ASSERT_EQ(InfoTabList.selected, 0);
  play::MoveTo(100, 327 + 5 * 18 + 9);
  play::Click();
  ASSERT_EQ(HelpTopicList.selected, 5);
  play::Frame();
  ExpectBalloonPointer("topic 5's tip", 4 * (GlyphWidth - 1) + 88, 295, 1);
  // Topic 4 points down at the slots from (170, 236).
  play::MoveTo(100, 327 + 4 * 18 + 9);
  play::Click();
  ASSERT_EQ(HelpTopicList.selected, 4);
  play::Frame();
  ExpectBalloonPointer("topic 4's tip", 170, 236, 0);
}

TEST_F(MenuView, RightClickClosesTheHelpTipAndClearsTheTopic) {
  play::MoveTo(60, 300);
  play::Click();
  play::MoveTo(100, 327 + 3 * 18 + 9);
  play::Click();
  ASSERT_EQ(HelpTopicList.selected, 3);
  ASSERT_TRUE(TipShown());
  play::MoveTo(620, 300);
  play::RightClick();
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(HelpTopicList.selected, -1);
}

// ---- The editor -------------------------------------------------------------------

TEST(EditorView, CellsCoinsSwapMarkAndPalette) {
  player::SetUp();
  play::LoadWorld({{"cC#>=...", "........", "........", "........", "........", "........",
                    "........", "........"}},
                  600, 0);
  swapCell = -1;
  play::MoveTo(600, 450);
  player::Enter(ConstructionKitScene);
  // Cell k of the board at (210 + 48 column, 50 + 48 row); the coins show
  // the still pictures 16 frames after their spinning ones.
  ExpectPieces({
      {"small coin", SheetBlocks, 187 + 16, 210, 50, TopLeft},
      {"large coin", SheetBlocks, 219 + 16, 258, 50, TopLeft},
      {"floor", SheetBlocks, 1, 306, 50, TopLeft},
      {"arrow right", SheetBlocks, 50, 354, 50, TopLeft},
      {"fixed floor", SheetBlocks, 115, 402, 50, TopLeft},
  });

  // A right click marks a cell for a swap with frame 84 of the sprites.
  play::MoveTo(310, 60);
  play::RightClick();
  ASSERT_EQ(swapCell, 2);
  ExpectPiece({"swap mark", SheetSprites, 84, 306 - 1, 50 - 1, TopLeft});

  // A press on the board opens the palette around the pointer: entry e
  // offers code e - 1, drawn like the board's cells.
  play::MoveTo(450, 300);
  play::Press();
  play::Frame();
  ASSERT_EQ(paletteX, 450 - 96);
  int px = paletteX, py = paletteY;
  ExpectPieces({
      {"palette: exit", SheetBlocks, 0, px + 48, py, TopLeft},
      {"palette: small coin", SheetBlocks, 187 + 16, px + 96, py + 192, TopLeft},
      {"palette: large coin", SheetBlocks, 219 + 16, px + 144, py + 192, TopLeft},
  });
  play::MoveTo(600, 450);  // let go outside the palette: nothing changes
  play::Release();
  play::Frame();
  swapCell = -1;
}
