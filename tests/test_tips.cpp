// Tooltips, the requester, the menu's help tips and the training tips.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/language.h"
#include "data/world.h"
#include "data/savegame.h"
#include "data/namedlist.h"
#include "display/display.h"
#include "display/draw.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "frontend/screens.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/play.h"

namespace {

class Tips : public ::testing::Test {
 protected:
  void SetUp() override {
    play::SetUp();
    LoadGameGraphics();  // the font
    CloseRequester();
    HideTip();
    ResetInput();
    frameStep = 1;
    play::MoveTo(5, 5);
    // The mouse has just moved: hover tips may come again.
    mouseIdle = 0;
    ShowTip(5, 5, "", 1, True);
    RunTip();
  }
  // One frame of a control asking for a hover tip, then the tip's frame.
  void HoverFrame(int x, int y, float idle) {
    mouseIdle = idle;
    ShowTip(x, y, "Hover text", 1, True);
    RunTip();
  }
  uint16_t Pixel(int x, int y) {
    uint16_t* p = LockScreen(0, 0, screenWidth, screenHeight);
    uint16_t value = p ? p[ScreenPitch() * y + x] : 0;
    UnlockScreen();
    return value;
  }
};

int confirmed = 0;
void Confirm() { confirmed++; }

}  // namespace

TEST_F(Tips, HoverTipWaitsFor20UnitsOfRestAndEndsWhenNotAsked) {
  HoverFrame(300, 300, 19.5f);
  EXPECT_FALSE(TipShown());
  HoverFrame(300, 300, 20);
  EXPECT_TRUE(TipShown());
  HoverFrame(300, 300, 0);  // moving keeps it while still asked for
  EXPECT_TRUE(TipShown());
  RunTip();  // nobody asked this frame
  EXPECT_FALSE(TipShown());
}

TEST_F(Tips, HoverNeverReplacesAShownBalloonPinnedAlways) {
  HoverFrame(300, 300, 25);
  int l1, t1, w, h;
  ASSERT_TRUE(TipRect(&l1, &t1, &w, &h));
  HoverFrame(100, 400, 25);
  int l2, t2;
  TipRect(&l2, &t2, &w, &h);
  EXPECT_EQ(l2, l1);
  ShowTip(100, 400, "Pinned", 1, False);
  TipRect(&l2, &t2, &w, &h);
  EXPECT_EQ(l2, 90);
  RunTip();
  RunTip();
  EXPECT_TRUE(TipShown());  // a pinned tip needs no requests
}

TEST_F(Tips, AfterAClickHoverTipsWaitForTheMouseToMove) {
  HoverFrame(300, 300, 25);
  DismissTipOnClick();
  RunTip();
  EXPECT_FALSE(TipShown());
  HoverFrame(300, 300, 40);
  EXPECT_FALSE(TipShown());
  HoverFrame(300, 300, 0);  // moved
  HoverFrame(300, 300, 20);
  EXPECT_TRUE(TipShown());
}

TEST_F(Tips, BalloonPlaceByPointerMode) {
  struct Case {
    int pointer;
    int (*left)(int x, int w);
    int (*top)(int y, int h);
  };
  const Case cases[] = {
      {0, [](int x, int) { return x - 10; }, [](int y, int) { return y + 10; }},
      {1, [](int x, int) { return x - 10; }, [](int y, int h) { return y - h - 10; }},
      {2, [](int x, int w) { return x - w + 10; }, [](int y, int h) { return y - h - 10; }},
      {3, [](int x, int) { return x + 10; }, [](int y, int) { return y - 10; }},
      {4, [](int x, int w) { return x - w - 10; }, [](int y, int) { return y - 10; }},
      {5, [](int x, int w) { return x - w / 2; }, [](int y, int h) { return y - h / 2; }},
  };
  const char* text = "A longer text that needs more than one line in a balloon of this width";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    ShowTip(320, 240, text, c.pointer, False);
    int l, t, w, h;
    ASSERT_TRUE(TipRect(&l, &t, &w, &h));
    EXPECT_EQ((h - 8) % 15, 0);
    EXPECT_GT(h, 8 + 15);  // wrapped onto several lines
    EXPECT_LE(w, 200 + 9 + 16);
    EXPECT_EQ(l, c.left(320, w));
    EXPECT_EQ(t, c.top(240, h));
    // Fully open after 25 frames; the pointer inside is then noticed.
    for (int i = 0; i < 25; i++) RunTip();
    play::MoveTo(l + 1, t + 1);
    RunTip();
    play::MoveTo(l + w, t + 1);
    EXPECT_EQ(Pixel(l + 1, t + h - 1), (uint16_t)PackColour(194, 194, 194, screenDepth));
    HideTip();
  }
}

TEST_F(Tips, BalloonUnfoldsOver25Frames) {
  ShowTip(200, 300, "Unfolding", 1, False);
  int l, t, w, h;
  TipRect(&l, &t, &w, &h);
  FillRect(0, 0, 640, 480, 0);
  RunTip();
  // After one frame the balloon grows up from its bottom: its top row is
  // not drawn yet, its bottom row is.
  EXPECT_EQ(Pixel(l + 3, t), 0);
  EXPECT_EQ(Pixel(l + 3, t + h - 1), (uint16_t)PackColour(194, 194, 194, screenDepth));
  // The pointer's stem.
  EXPECT_EQ(Pixel(200, 295), (uint16_t)PackColour(194, 194, 194, screenDepth));
  for (int i = 0; i < 23; i++) RunTip();
  FillRect(0, 0, 640, 480, 0);
  RunTip();
  EXPECT_EQ(Pixel(l + 3, t), (uint16_t)PackColour(194, 194, 194, screenDepth));
}

TEST_F(Tips, ClickInsideAPinnedTipIsSwallowedAndClearsTheHelpSelection) {
  ShowTip(320, 240, "Pinned", 0, False);
  int l, t, w, h;
  TipRect(&l, &t, &w, &h);
  play::MoveTo(l + 2, t + 2);
  RunTip();
  HelpTopicList.selected = 3;
  leftDown = True;
  DismissTipOnClick();
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(HelpTopicList.selected, -1);
  EXPECT_TRUE(mouseSwallow);
  EXPECT_FALSE(leftDown);

  // Outside: the click closes it and goes on.
  ResetInput();
  ShowTip(320, 240, "Pinned", 0, False);
  play::MoveTo(10, 10);
  RunTip();
  HelpTopicList.selected = 3;
  leftDown = True;
  DismissTipOnClick();
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(HelpTopicList.selected, 3);
  EXPECT_TRUE(leftDown);
  ResetInput();
}

TEST_F(Tips, MenuTips) {
  ShowMenuTip(3, False);
  int l, t, w, h;
  ASSERT_TRUE(TipRect(&l, &t, &w, &h));
  EXPECT_EQ(l, 360 - w - 10);
  EXPECT_EQ(t, 60);
  ShowMenuTip(8, False);
  TipRect(&l, &t, &w, &h);
  EXPECT_EQ(l, 550 - w + 10);
  EXPECT_EQ(t, 450 - h - 10);
  HideTip();
  ShowMenuTip(12, False);
  ShowMenuTip(-1, False);
  EXPECT_FALSE(TipShown());
}

TEST_F(Tips, RequesterConfirmsOnItsButtonOnly) {
  confirmed = 0;
  OpenRequester(200, 150, "Delete this game?", Confirm);
  int x, y, w, h;
  ASSERT_TRUE(RequesterRect(&x, &y, &w, &h));
  // No tip while the requester is up.
  ShowTip(10, 10, "tip", 0, False);
  EXPECT_FALSE(TipShown());

  // A click outside cancels and reaches what lies below.
  play::MoveTo(5, 5);
  RunRequester();
  leftDown = True;
  ClickRequester();
  EXPECT_FALSE(RequesterOpen());
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(leftDown);
  ResetInput();

  // Inside the box but off the button: cancelled and swallowed.
  OpenRequester(200, 150, "Delete this game?", Confirm);
  play::MoveTo(x + 2, y + 2);
  RunRequester();
  leftDown = True;
  ClickRequester();
  EXPECT_FALSE(RequesterOpen());
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(mouseSwallow);
  ResetInput();

  // The button's lower part hangs below the box and still confirms.
  OpenRequester(200, 150, "Delete this game?", Confirm);
  play::MoveTo(x + w - 14, y + h + 20);
  RunRequester();
  ClickRequester();
  EXPECT_FALSE(RequesterOpen());
  EXPECT_EQ(confirmed, 1);
  ResetInput();

  // A second requester replaces the first without confirming it.
  OpenRequester(200, 150, "First", Confirm);
  OpenRequester(100, 100, "Second", Confirm);
  RequesterRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 100);
  CloseRequester();
  EXPECT_EQ(confirmed, 1);
}

TEST_F(Tips, TrainingTipsStageByStage) {
  const play::Level level = {"........", "........", "........", "S##E....",
                             "........", "........", "........", "........"};
  play::LoadWorld(std::vector<play::Level>(4, level), -10, 0);
  play::MoveTo(300, 460);
  play::StartLevel(0, false);
  EXPECT_EQ(tipStage, 1);
  play::Frames(40);
  EXPECT_FALSE(TipShown());
  play::Frame();
  EXPECT_TRUE(TipShown());
  EXPECT_TRUE(trainingLock);
  EXPECT_EQ(tipStage, 2);

  // While the first tip is up the board takes no presses.
  play::DragMarbleTo(2, 3);
  EXPECT_EQ(play::MarbleData()->targetCol, -1);
  EXPECT_FALSE(dragMarble);
  // That press closed the tip; the next frame opens the second one.
  play::Frame();
  EXPECT_TRUE(TipShown());
  EXPECT_FALSE(trainingLock);
  EXPECT_EQ(tipStage, 9);
  play::MoveTo(300, 460);
  play::Click();
  play::Frames(3);
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(tipStage, 9);
  play::DragMarbleTo(2, 3);
  EXPECT_EQ(play::MarbleData()->targetCol, 2);

  // Level 3: stages 30 and 31, one click each.
  play::MoveTo(300, 460);
  play::StartLevel(3, false);
  EXPECT_EQ(tipStage, 30);
  play::Frames(41);
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(tipStage, 31);
  EXPECT_FALSE(trainingLock);
  play::Click();
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(tipStage, 32);
  play::Click();
  play::Frames(2);
  EXPECT_FALSE(TipShown());
}

TEST_F(Tips, ShippedTrainingLevelWithItsTips) {
  std::ifstream file(std::string(VANTREL_SOURCE_DIR) + "/data/worlds/Training.txt");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  play::LoadWorldText(text.str(), 0);
  ASSERT_EQ(CurrentWorld->number, -10);
  play::MoveTo(630, 460);
  play::StartLevel(0);
  play::Frames(11);  // the tip actor's 40 units have passed
  ASSERT_TRUE(TipShown());
  ASSERT_TRUE(trainingLock);
  // Each click moves on to the next tip; then the board is free.
  play::Click();
  EXPECT_TRUE(TipShown());
  EXPECT_FALSE(trainingLock);
  play::Click();
  play::Frames(2);
  EXPECT_FALSE(TipShown());
  // Find the exit and roll there: level 0 is a straight row.
  int exitCol = -1, exitRow = -1;
  for (int i = 0; i < 64; i++)
    if (board.cellCode[i] == CellExit) exitCol = i % 8, exitRow = i / 8;
  ASSERT_GE(exitCol, 0);
  play::DragMarbleTo(exitCol, exitRow);
  play::RunUntilIdle();
  EXPECT_TRUE(levelWon);
  play::Frames(101);
  EXPECT_EQ(GetCurrentLevel(), 1);
  EXPECT_EQ(tipStage, 10);
}

TEST_F(Tips, FinishingTheTrainingWorldLeavesAClosingWordForTheMenu) {
  const play::Level level = {"........", "........", "........", "S#E.....",
                             "........", "........", "........", "........"};
  auto win = [](int index) {
    play::MoveTo(630, 470);
    play::StartLevel(index);
    play::DragMarbleTo(2, 3);
    play::RunUntilIdle();
    HideTip();
    return levelWon != 0;
  };
  auto cancelTransition = [] {
    transitionActive = 0;
    pendingScene = nullptr;
  };
  // Eight levels: the last one has no tips of its own.
  play::LoadWorld(std::vector<play::Level>(8, level), -10, 0);
  ASSERT_TRUE(win(7));
  ShowTrainingClosingWord();
  EXPECT_FALSE(TipShown());  // not before the game goes back to the menu
  play::Frames(101);
  ASSERT_TRUE(transitionActive);
  EXPECT_EQ(pendingScene->callback, ProgressScene);
  cancelTransition();
  ShowTrainingClosingWord();
  ASSERT_TRUE(TipShown());
  int x, y, pointer;
  TipPoint(&x, &y, &pointer);
  EXPECT_EQ(x, 360);  // at the world list, as the help on choosing a world
  EXPECT_EQ(y, 118);
  EXPECT_EQ(pointer, 4);
  HideTip();
  ShowTrainingClosingWord();
  EXPECT_FALSE(TipShown());  // said once

  // Leaving the won last level with Escape keeps neither it nor the word.
  ASSERT_TRUE(win(7));
  play::PressKey(27);
  cancelTransition();
  ShowTrainingClosingWord();
  EXPECT_FALSE(TipShown());
  // Nor does any other level of the training world, or the last level of
  // any other world, leave a word.
  ASSERT_TRUE(win(6));
  play::Frames(101);
  EXPECT_EQ(GetCurrentLevel(), 7);
  HideTip();
  ShowTrainingClosingWord();
  EXPECT_FALSE(TipShown());
  play::LoadWorld(std::vector<play::Level>(2, level), 1, 0);
  ASSERT_TRUE(win(1));
  play::Frames(101);
  cancelTransition();
  ShowTrainingClosingWord();
  EXPECT_FALSE(TipShown());
}
