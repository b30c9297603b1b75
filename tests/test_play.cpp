// Whole levels played through the game scene with scripted input: each
// short level shows one rule of the board working through the real code.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "data/savegame.h"
#include "data/world.h"
#include "frontend/screens.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/play.h"

using play::Level;

namespace {

// A level whose row 3 is the given 8 symbols, other rows holes, unless
// more rows are given.
Level Row(const std::string& row3) {
  return {"........", "........", "........", row3, "........", "........", "........", "........"};
}

const Level plainLevel = Row("S##E....");

bool MarbleGone() { return play::Marble() == nullptr; }

}  // namespace

TEST(Play, GemThenExitCompletesScoresAndAdvances) {
  play::LoadWorld({Row("..S*E..."), plainLevel}, 1, 1000);
  play::StartLevel(0);
  ASSERT_NE(play::Marble(), nullptr);
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  play::DragMarbleTo(4, 3);
  play::RunUntilIdle();
  EXPECT_EQ(board.gemsTaken, 1);
  EXPECT_EQ(GetCell(3, 3), CellHole);  // the gem's block vanished behind the marble
  EXPECT_TRUE(levelWon);
  EXPECT_FLOAT_EQ(endCountdown, 100);
  // 50 for the gem, then 500 + 50 x 0 left + 10 x 3 blocks.
  EXPECT_EQ(GetScore(), 1000 + 50 + 500 + 30);
  ASSERT_NE(play::Marble(), nullptr);  // it rests on the exit
  play::Frames(101);
  EXPECT_EQ(GetCurrentLevel(), 1);
  EXPECT_EQ(CurrentGame->bestLevel[0], 1);
  EXPECT_FALSE(levelWon);
  EXPECT_EQ(GetCell(1, 3), CellFloor);  // the second level is on the board
  EXPECT_EQ(levelStartScore, 1580);
}

TEST(Play, ExitWithGemLeftBurstsTheMarble) {
  play::LoadWorld({Row("S#E..*..")}, 1, 200);
  play::StartLevel(0);
  play::DragMarbleTo(2, 3);
  ASSERT_TRUE(play::RunUntil(MarbleGone, 400));
  EXPECT_FALSE(levelWon);
  EXPECT_FLOAT_EQ(endCountdown, 50);
  EXPECT_EQ(GetCell(2, 3), CellExit);  // the exit stays
  EXPECT_EQ(play::CountActors(MarbleBlastBehaviour), 1);
  EXPECT_EQ(GetScore(), 200);
}

TEST(Play, ArrowIntoAHoleFallsAndTheLevelRestartsWithTheStartScore) {
  play::LoadWorld({Row("Sc>.....")}, 1, 300);
  play::StartLevel(0);
  play::DragMarbleTo(2, 3);
  // The coin scores on the way.
  ASSERT_TRUE(play::RunUntil([] { return GetScore() == 325; }, 200));
  ASSERT_TRUE(play::RunUntil([] {
    MarbleState* s = play::MarbleData();
    return s != nullptr && s->moveState == Falling;
  }));
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 3);  // pushed on by the arrow, into the hole
  EXPECT_EQ(GetCell(2, 3), CellHole);  // the arrow vanished at once
  ASSERT_TRUE(play::RunUntil(MarbleGone, 20));
  EXPECT_EQ(GetScore(), 300);
  EXPECT_FLOAT_EQ(endCountdown, 50);
  play::Frames(51);
  // The same level again, from the start.
  ASSERT_NE(play::Marble(), nullptr);
  EXPECT_EQ(GetCurrentLevel(), 0);
  EXPECT_EQ(GetCell(1, 3), CellCoinSmall);
  EXPECT_EQ(board.swapCount, 0);
  EXPECT_EQ(GetScore(), 300);
}

TEST(Play, ArrowSendsTheMarbleOn) {
  play::LoadWorld({Row("S>##E...")});
  play::StartLevel(0);
  play::DragMarbleTo(1, 3);
  play::RunUntilIdle();
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(GetCell(1, 3), CellHole);
  EXPECT_EQ(play::MarbleData()->targetCol, -1);
}

struct WarpCase {
  const char* name;
  Level level;
  int endCol, endRow;  // -1: the marble falls
  int stillWarpCol, stillWarpRow;  // a warp that stays, or -1
};

void PrintTo(const WarpCase& c, std::ostream* os) { *os << c.name; }

class WarpPlay : public ::testing::TestWithParam<WarpCase> {};

TEST_P(WarpPlay, WarpsToTheLastOtherWarp) {
  const WarpCase& w = GetParam();
  play::LoadWorld({w.level});
  play::StartLevel(0);
  play::DragMarbleTo(1, 3);
  if (w.endCol < 0) {
    ASSERT_TRUE(play::RunUntil(MarbleGone, 300));
    EXPECT_FLOAT_EQ(endCountdown, 50);
    return;
  }
  play::RunUntilIdle();
  ASSERT_NE(play::Marble(), nullptr);
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, w.endCol);
  EXPECT_EQ(r, w.endRow);
  EXPECT_EQ(GetCell(c, r), CellFloor);  // the destination warp became floor
  EXPECT_EQ(GetCell(1, 3), CellHole);   // the entered warp vanished
  if (w.stillWarpCol >= 0) {
    EXPECT_EQ(GetCell(w.stillWarpCol, w.stillWarpRow), CellWarp);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Play, WarpPlay,
    ::testing::Values(
        WarpCase{"NoOtherWarp", Row("SW......"), -1, -1, -1, -1},
        WarpCase{"OneOtherWarp", Row("SW..W#.."), 4, 3, -1, -1},
        WarpCase{"TwoOtherWarps",
                 {"........", ".....W..", "........", "SW......", "........", "........",
                  "......W.", "........"},
                 6, 6, 5, 1}),
    [](const ::testing::TestParamInfo<WarpCase>& info) { return std::string(info.param.name); });

TEST(Play, BombConvertsALockBesideItButNotTheExit) {
  play::LoadWorld({Row("SBL....."), Row("EBS.....")});
  play::StartLevel(0);
  play::DragMarbleTo(1, 3);
  play::RunUntilIdle();
  EXPECT_EQ(GetCell(1, 3), CellFloor);
  EXPECT_EQ(GetCell(2, 3), CellFixedFloor);
  EXPECT_EQ(play::CountActors(BombBlastBehaviour), 2);

  play::StartLevel(1);
  play::DragMarbleTo(1, 3);
  play::RunUntilIdle();
  EXPECT_EQ(GetCell(1, 3), CellFloor);
  EXPECT_EQ(GetCell(0, 3), CellExit);
}

TEST(Play, KeyOpensEveryLock) {
  play::LoadWorld({{"L.......", "........", "......L.", "Sk#L....", "........", "........",
                    "........", ".......L"}});
  play::StartLevel(0);
  play::DragMarbleTo(1, 3);
  play::RunUntilIdle();
  EXPECT_EQ(GetCell(1, 3), CellFloor);
  EXPECT_EQ(GetCell(0, 0), CellFixedFloor);
  EXPECT_EQ(GetCell(6, 2), CellFixedFloor);
  EXPECT_EQ(GetCell(3, 3), CellFixedFloor);
  EXPECT_EQ(GetCell(7, 7), CellFixedFloor);
  // Now the way past the opened lock is safe.
  play::DragMarbleTo(3, 3);
  play::RunUntilIdle();
  ASSERT_NE(play::Marble(), nullptr);
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 3);
}

TEST(Play, StonesCrumbleThenVanish) {
  play::LoadWorld({{"So#.....", ".##.....", "........", "........", "........", "........",
                    "........", "........"}});
  play::StartLevel(0);
  play::DragMarbleTo(2, 0);
  play::RunUntilIdle();
  EXPECT_EQ(GetCell(1, 0), CellStonesGone);
  EXPECT_TRUE(HasBlock(1, 0));
  Actor* stones = board.cellBlock[1];
  play::Frames(20);
  EXPECT_EQ(stones->frame, 122.0f);  // crumbled, and stays
  // Over the crumbled stones again and down: this time they vanish.
  play::DragMarbleTo(1, 1);
  play::RunUntilIdle();
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(GetCell(1, 0), CellHole);
  EXPECT_EQ(stones->x, -100.0f);  // shrunk away and parked
}

TEST(Play, SwapWhileRollingChangesWhatTheMarbleMeets) {
  play::LoadWorld({{"........", "........", "........", "S##E....", "........", ".....X..",
                    "........", "........"}});
  play::StartLevel(0);
  play::DragMarbleTo(3, 3);
  ASSERT_TRUE(play::RunUntil([] {
    MarbleState* s = play::MarbleData();
    return s != nullptr && s->moveState == MoveRight;
  }));
  play::Swap(1, 3, 5, 5);
  EXPECT_EQ(board.swapCount, 1);
  EXPECT_EQ(GetCell(1, 3), CellSkull);
  EXPECT_EQ(GetCell(5, 5), CellFloor);
  ASSERT_TRUE(play::RunUntil(MarbleGone, 100));
  EXPECT_FLOAT_EQ(endCountdown, 50);
}

TEST(Play, DragReleasedOnAFixedBlockSetsTheDestinationOnAHoleNothing) {
  play::LoadWorld({Row("S#.=#...")});
  play::StartLevel(0);
  play::DragMarbleTo(2, 3);  // a hole
  EXPECT_EQ(play::MarbleData()->targetCol, -1);
  EXPECT_FALSE(dragMarble);
  play::DragMarbleTo(3, 3);  // fixed floor
  EXPECT_EQ(play::MarbleData()->targetCol, 3);
  EXPECT_EQ(play::MarbleData()->targetRow, 3);
  play::Frame();
  EXPECT_EQ(targetMarker->frame, 83.0f);
  EXPECT_EQ((int)targetMarker->x, (int)board.originX + 48 * 3 - 1);
  // The marble cannot get there: it rolls to its only neighbour and waits.
  play::Frames(200);
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(play::MarbleData()->targetCol, 3);
}

TEST(Play, ReleasingAHeldBlockOnAFixedBlockOrAHoleDropsIt) {
  play::LoadWorld({Row("S#.=X...")});
  play::StartLevel(0);
  play::ClearSounds();
  play::Swap(1, 3, 1, -2);  // off the board
  play::Swap(1, 3, 3, 3);  // onto a fixed block
  play::Swap(1, 3, 2, 3);  // onto a hole
  play::Swap(1, 3, 0, 3);  // onto the marble
  EXPECT_EQ(board.swapCount, 0);
  EXPECT_EQ(GetCell(1, 3), CellFloor);
  EXPECT_EQ(play::MarbleData()->pickCol, -1);
  EXPECT_EQ(play::Played(sndSwap), 0);
  EXPECT_EQ(play::Played(sndCloseDoor), 0);
  EXPECT_EQ(play::Played(sndClick), 4);  // the four pick-ups
  play::Swap(1, 3, 4, 3);
  EXPECT_EQ(board.swapCount, 1);
  EXPECT_EQ(GetCell(1, 3), CellSkull);
}

TEST(Play, SpaceGivesUp) {
  play::LoadWorld({plainLevel}, 1, 70);
  play::StartLevel(0);
  play::PressKey(32);
  EXPECT_EQ(play::Marble(), nullptr);
  EXPECT_GE(endCountdown, 0);
  EXPECT_EQ(play::CountActors(MarbleBlastBehaviour), 1);
}

TEST(Play, ClickOnThePocketGivesUp) {
  play::LoadWorld({plainLevel});
  play::StartLevel(0);
  play::MoveTo(70, 330);
  play::Click();
  EXPECT_EQ(play::Marble(), nullptr);
  EXPECT_TRUE(lidOpen);
  // The right button gives up too.
  play::StartLevel(0);
  play::MoveTo(70, 330);
  play::RightClick();
  EXPECT_EQ(play::Marble(), nullptr);
}

TEST(Play, GiveUpDuringTheDropInActsAfterLanding) {
  play::LoadWorld({plainLevel});
  play::StartLevel(0, false);
  play::PressKey(32);
  EXPECT_NE(play::Marble(), nullptr);
  EXPECT_TRUE(giveUpRequest);
  play::Frames(30);
  EXPECT_EQ(play::Marble(), nullptr);
}

TEST(Play, ClickOnTheRightEdgeSkipsTheLevel) {
  play::LoadWorld({plainLevel, Row("S#E....."), plainLevel}, 1, 40);
  play::StartLevel(0);
  play::MoveTo(638, 200);
  play::Click();
  EXPECT_EQ(GetCurrentLevel(), 0);
  play::MoveTo(639, 200);
  play::Click();
  EXPECT_EQ(GetCurrentLevel(), 1);
  EXPECT_EQ(GetCell(2, 3), CellExit);
  EXPECT_EQ(GetScore(), 40);
}

TEST(Play, EscapeDuringAWonCountdownKeepsTheStartScore) {
  play::LoadWorld({Row("S#E....."), plainLevel}, 1, 500);
  play::StartLevel(0);
  play::DragMarbleTo(2, 3);
  play::RunUntilIdle();
  ASSERT_TRUE(levelWon);
  EXPECT_GT(GetScore(), 500);
  play::PressKey(27);
  EXPECT_EQ(GetScore(), 500);
  EXPECT_TRUE(transitionActive);
  ASSERT_NE(pendingScene, nullptr);
  EXPECT_EQ(pendingScene->callback, ProgressScene);
  EXPECT_EQ(GetCurrentLevel(), 0);
  transitionActive = 0;
}

TEST(Play, LossDuringAWonCountdownStillAdvances) {
  play::LoadWorld({Row("S#E....."), plainLevel}, 1, 500);
  play::StartLevel(0);
  play::DragMarbleTo(2, 3);
  play::RunUntilIdle();
  ASSERT_TRUE(levelWon);
  play::Frames(10);
  play::PressKey(32);
  EXPECT_EQ(GetScore(), 500);
  EXPECT_TRUE(levelWon);
  play::Frames(51);
  EXPECT_EQ(GetCurrentLevel(), 1);
}

TEST(Play, SoundsFollowTheEvents) {
  play::LoadWorld({Row("S*c#E.X.")});
  play::ClearSounds();
  play::StartLevel(0);
  EXPECT_EQ(play::Played(sndLevelBegin), 1);
  play::Swap(6, 3, 3, 3);
  EXPECT_EQ(play::Played(sndClick), 1);
  EXPECT_EQ(play::Played(sndSwap), 1);
  play::Swap(3, 3, 6, 3);  // back again
  play::Swap(3, 3, 3, 3);  // with itself: refused
  EXPECT_EQ(play::Played(sndSwap), 2);
  EXPECT_EQ(play::Played(sndCloseDoor), 1);
  play::DragMarbleTo(4, 3);
  play::RunUntilIdle();
  EXPECT_EQ(play::Played(sndGem), 1);
  EXPECT_EQ(play::Played(sndCoin), 1);
  EXPECT_EQ(play::Played(sndMarbleBounce), 4);
  EXPECT_EQ(play::Played(sndLevelCompleted), 1);
  EXPECT_EQ(play::Played(sndMarbleExplo), 0);
}

TEST(Play, OneWayOutPerFrame) {
  // The countdown of a lost attempt runs out in the frame Escape is pressed:
  // the player goes to the menu, not back into the level.
  play::LoadWorld({plainLevel, plainLevel, plainLevel}, 1, 0);
  play::StartLevel(0);
  endCountdown = 0.5f;
  levelWon = False;
  play::PressKey(27);
  ASSERT_TRUE(transitionActive);
  ASSERT_NE(pendingScene, nullptr);
  EXPECT_EQ(pendingScene->callback, ProgressScene);
  transitionActive = 0;

  // A skip in the frame a won countdown runs out advances one level only.
  play::StartLevel(0);
  endCountdown = 0.5f;
  levelWon = True;
  play::MoveTo(639, 100);
  play::Click();
  EXPECT_EQ(GetCurrentLevel(), 1);
}

TEST(Play, LeavingMidDragLeavesNoMarbleOnThePointer) {
  play::LoadWorld({plainLevel});
  play::StartLevel(0);
  int c, r;
  play::MarbleCell(&c, &r);
  play::MoveToCell(c, r);
  play::Press();
  play::Frame();
  ASSERT_TRUE(dragMarble);
  play::PressKey(27);
  EXPECT_TRUE(transitionActive);
  EXPECT_FALSE(dragMarble);
  transitionActive = 0;
  play::Release();
}

TEST(Play, AWorldPlayedLevelAfterLevel) {
  // Each level is finished by one drag to its exit; the bonus adds up.
  play::LoadWorld({Row("S##E...."),
                   {"........", ".S#.....", "..#.....", "..#*#E..", "........", "........",
                    "........", "........"},
                   Row("E>.S....")},
                  1, 0);
  play::StartLevel(0);
  const int exits[2][2] = {{3, 3}, {5, 3}};
  int expected = 0;
  const int bonus[2] = {500 + 40, 50 + 500 + 70};
  for (int level = 0; level < 2; level++) {
    SCOPED_TRACE(level);
    play::Frames(30);  // the drop-in
    play::DragMarbleTo(exits[level][0], exits[level][1]);
    play::RunUntilIdle();
    ASSERT_TRUE(levelWon);
    expected += bonus[level];
    EXPECT_EQ(GetScore(), expected);
    play::Frames(101);
    EXPECT_EQ(GetCurrentLevel(), level + 1);
  }
  // The last level cannot be finished: the marble has no block beside it.
  // Giving up starts it again with the same score.
  play::Frames(30);
  play::PressKey(32);
  play::Frames(52);
  EXPECT_EQ(GetCurrentLevel(), 2);
  EXPECT_EQ(GetScore(), expected);
  // Skipped, as the world's last level: back to the menu with level 0 and the score kept.
  play::MoveTo(639, 10);
  play::Click();
  EXPECT_TRUE(transitionActive);
  EXPECT_EQ(pendingScene->callback, ProgressScene);
  EXPECT_EQ(GetCurrentLevel(), 0);
  EXPECT_EQ(CurrentGame->bestLevel[0], 3);
  EXPECT_EQ(GetScore(), expected);
  transitionActive = 0;
}

TEST(Play, ArrowOffTheBoardSendsTheMarbleDown) {
  play::LoadWorld({Row("....S#v.")});
  play::StartLevel(0);
  play::DragMarbleTo(6, 3);
  ASSERT_TRUE(play::RunUntil([] {
    MarbleState* s = play::MarbleData();
    return s == nullptr || s->moveState == Falling;
  }));
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 6);
  EXPECT_EQ(r, 4);  // below the lone row: off the used part of the board
  ASSERT_TRUE(play::RunUntil(MarbleGone, 20));
  EXPECT_FLOAT_EQ(endCountdown, 50);
}
