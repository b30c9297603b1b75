// The marble: its drop-in, timing, direction choice, controls and ends.
#include <gtest/gtest.h>

#include "data/image.h"
#include "data/savegame.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "support/play.h"

namespace {

// Plays small levels frame by frame and checks how the marble moves, reacts to the mouse and ends.
// Rows turns the first rows of a level into a full one by adding empty rows up to eight. A test
// loads that level, starts it, gives a destination by dragging and then runs frames until the
// marble reaches the wanted state. The marble's actor goes away when it bursts, so tests of an
// ending wait for play::Marble() to become null, and anything needed from its data is read before.
play::Level Rows(std::initializer_list<const char*> first) {
  play::Level level(first.begin(), first.end());
  while (level.size() < 8) level.push_back("........");
  return level;
}

}  // namespace

TEST(Marble, RollFramesGoUpTo15AndBackTo1) {
  // The 30 phases climb from 0 to 15 and fall from 14 at phase 16 to 1 at phase 29. Wrapping to
  // phase 0 then continues the roll without showing a frame twice.
  for (int i = 0; i <= 15; i++) EXPECT_EQ(rollFrames[i], i);
  for (int i = 16; i < 30; i++) EXPECT_EQ(rollFrames[i], 30 - i);
}

TEST(Marble, DropsInIgnoringInputThenSparkles) {
  play::LoadWorld({Rows({"S##....."})});
  // With false the level begins while the marble is still dropping, which is the time this test is
  // about.
  play::StartLevel(0, false);
  Actor* marble = play::Marble();
  ASSERT_NE(marble, nullptr);
  MarbleState* s = play::MarbleData();
  // -1 stands for no destination and no held block.
  EXPECT_EQ(s->targetCol, -1);
  EXPECT_EQ(s->pickCol, -1);
  EXPECT_FLOAT_EQ(s->cellX, startX);
  // Centred on frame 32.
  EXPECT_FLOAT_EQ(marble->anchorX, GetSpriteFrame(spriteSheet, 32)->logicalWidth * 0.5f);
  // A press on the marble while it drops does nothing.
  play::MoveTo((int)startX, (int)startY);
  play::Press();
  play::Frame();
  play::Release();
  play::Frame();
  EXPECT_FALSE(dragMarble);
  EXPECT_LT(marble->y, startY);
  EXPECT_EQ(play::CountActors(SparkleBehaviour), 0);
  play::Frames(22);  // 25 frames from the start
  // The marble has arrived, but the sparkles come only in the frame after; the flag is then
  // cleared, so they appear once.
  EXPECT_FLOAT_EQ(marble->y, startY);
  EXPECT_EQ(play::CountActors(SparkleBehaviour), 0);
  play::Frame();
  EXPECT_EQ(play::CountActors(SparkleBehaviour), 16);
  EXPECT_FALSE(s->sparkleOnLanding);
}

TEST(Marble, StepsStartAtRollPhaseTwoAndTake40Units) {
  play::LoadWorld({Rows({"S##....."})});
  play::StartLevel(0);
  play::DragMarbleTo(2, 0);
  MarbleState* s = play::MarbleData();
  // The exact frame in which a step begins matters here, since the timer is checked before any of
  // it is used up.
  ASSERT_TRUE(play::RunUntil([] { return play::MarbleData()->moveState == MoveRight; }, 100));
  EXPECT_EQ((int)s->animPhase, 2);
  EXPECT_FLOAT_EQ(s->stepTimer, 40);
  EXPECT_EQ(GetCell(0, 0), CellHole);  // the start tile vanished behind it
  play::Frames(10);
  // Ten of the 40 units give an offset of 12, so the marble moves 1.2 per unit. The offset is
  // added to cellX, which still holds the cell being left.
  EXPECT_FLOAT_EQ(s->offsetX, 12);
  EXPECT_FLOAT_EQ(play::Marble()->x, s->cellX + 12);
  play::Frames(29);
  // 10 + 29 = 39 frames are not enough; the 40th ends the step.
  EXPECT_EQ(s->moveState, MoveRight);
  play::Frame();
  EXPECT_EQ(s->moveState, Idle);
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 1);
}

TEST(Marble, FallsBackToAnyNeighbourAndNeverIntoAHole) {
  // The destination lies left, but only the cell below has a block.
  play::LoadWorld({Rows({"#.S.....", "..#.....", "..#....."})});
  play::StartLevel(0);
  play::DragMarbleTo(0, 0);
  play::Frames(300);
  int c, r;
  play::MarbleCell(&c, &r);
  // Down twice, then nothing is left beside it: it waits.
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  ASSERT_NE(play::Marble(), nullptr);
  EXPECT_EQ(play::MarbleData()->moveState, Idle);
  // The destination is kept while the marble waits, so it can go on if a block is brought beside
  // it.
  EXPECT_EQ(play::MarbleData()->targetCol, 0);
}

TEST(Marble, FallsBackLeftThenRightThenUpThenDown) {
  // The marble at (3, 3); its destination lies beyond a hole, so no step
  // leads toward it, and it takes the first neighbouring block in the
  // order left, right, up, down.
  struct Case {
    const char* what;
    play::Level level;
    int targetCol, targetRow;
    // The direction expected for the first step; later steps are not checked.
    int first;
  };
  const char* const empty = "........";
  const Case cases[] = {
      {"right blocked; left, up, down",
       Rows({empty, empty, "...#....", "..#S...#", "...#...."}), 7, 3, MoveLeft},
      {"right blocked; up, down",
       Rows({empty, empty, "...#....", "...S...#", "...#...."}), 7, 3, MoveUp},
      {"left blocked; right, up, down",
       Rows({empty, empty, "...#....", "#..S#...", "...#...."}), 0, 3, MoveRight},
      {"up blocked; left, right, down",
       Rows({"...#....", empty, empty, "..#S#...", "...#...."}), 3, 0, MoveLeft},
      {"up blocked; right, down",
       Rows({"...#....", empty, empty, "...S#...", "...#...."}), 3, 0, MoveRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    play::LoadWorld({c.level});
    play::StartLevel(0);
    play::DragMarbleTo(c.targetCol, c.targetRow);
    // Checked first, because a refused destination would leave the marble idle and look like a
    // wrong choice of direction.
    ASSERT_EQ(play::MarbleData()->targetCol, c.targetCol);
    ASSERT_TRUE(play::RunUntil([] { return play::MarbleData()->moveState != Idle; }, 100));
    EXPECT_EQ(play::MarbleData()->moveState, c.first);
  }
}

TEST(Marble, GivingUpDuringAStepBurstsAtTheCellBeingLeft) {
  play::LoadWorld({Rows({"S##....."})}, 1, 10);
  play::StartLevel(0);
  play::DragMarbleTo(2, 0);
  ASSERT_TRUE(play::RunUntil([] { return play::MarbleData()->moveState == MoveRight; }, 100));
  play::Frames(20);
  // Read now, halfway through the step of 40 frames, since the marble is gone after the next
  // frame. The blast must appear at the cell and not at the marble's position between two cells.
  float cellX = play::MarbleData()->cellX;
  float cellY = play::MarbleData()->cellY;
  giveUpRequest = True;
  play::Frame();
  EXPECT_EQ(play::Marble(), nullptr);
  EXPECT_FALSE(giveUpRequest);
  Actor* blast = nullptr;
  // maxUsedActor is an index, so the actor at it is included.
  for (int i = 0; i <= maxUsedActor; i++)
    if (actorPool[i].inUse && actorPool[i].behaviour == MarbleBlastBehaviour) blast = &actorPool[i];
  ASSERT_NE(blast, nullptr);
  EXPECT_FLOAT_EQ(blast->x, cellX);
  EXPECT_FLOAT_EQ(blast->y, cellY);
  // The countdown still has its full value in the frame of the burst.
  EXPECT_FLOAT_EQ(endCountdown, 50);
}

TEST(Marble, AGemLostToABombMakesTheExitBurst) {
  play::LoadWorld({Rows({"SB*E....", "#......."})});
  play::StartLevel(0);
  play::DragMarbleTo(1, 0);
  play::RunUntilIdle();
  // The blast turned the gem's cell into fixed floor, which the marble can still cross on its way
  // to the exit.
  EXPECT_EQ(GetCell(2, 0), CellFixedFloor);
  EXPECT_EQ(board.gemsTaken, 0);
  // A destroyed gem stays in the total, so 0 of 1 can never become complete and the exit bursts
  // the marble instead of winning the level.
  EXPECT_EQ(board.gemTotal, 1);
  play::DragMarbleTo(3, 0);
  ASSERT_TRUE(play::RunUntil([] { return play::Marble() == nullptr; }, 300));
  EXPECT_FALSE(levelWon);
}

TEST(Marble, PressOnTheMarbleStartsADragNeverAPick) {
  play::LoadWorld({Rows({"#S#....."})});
  play::StartLevel(0);
  play::MoveToCell(1, 0);
  play::Press();
  play::Frame();
  EXPECT_TRUE(dragMarble);
  EXPECT_EQ(play::MarbleData()->pickCol, -1);
  play::Release();
  play::Frame();
  EXPECT_FALSE(dragMarble);
  // Letting go on the marble's own cell sets no destination.
  EXPECT_EQ(play::MarbleData()->targetCol, -1);
}

TEST(Marble, AHeldBlockIsLetGoWhenTheMarbleReachesIt) {
  play::LoadWorld({Rows({"S##....."})});
  play::StartLevel(0);
  play::DragMarbleTo(1, 0);
  // The destination is given first and the same block is then held, so the marble is on its way to
  // the block under the mouse.
  play::MoveToCell(1, 0);
  play::Press();
  play::Frame();
  EXPECT_EQ(play::MarbleData()->pickCol, 1);
  // Hold the button while the marble rolls onto the held block.
  ASSERT_TRUE(play::RunUntil([] { return play::MarbleData()->pickCol == -1; }, 200));
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 1);
  play::Release();
  play::Frame();
  // The hold ended when the marble arrived, so the release that follows has nothing to swap.
  EXPECT_EQ(board.swapCount, 0);
}

TEST(Marble, TrainingLockRefusesPresses) {
  play::LoadWorld({Rows({"S##X...."})});
  play::StartLevel(0);
  play::DragMarbleTo(2, 0);
  // Set after the first drag, so that only the swap and the second drag meet the lock.
  trainingLock = True;
  play::Swap(3, 0, 1, 0);
  EXPECT_EQ(board.swapCount, 0);
  play::DragMarbleTo(1, 0);
  // The destination given before the lock is still followed.
  play::RunUntilIdle();
  int c, r;
  play::MarbleCell(&c, &r);
  // Column 2 is the old destination; had the second drag been taken, the marble would have stopped
  // at 1.
  EXPECT_EQ(c, 2);
  // The lock is global and would otherwise stay on after this test.
  trainingLock = False;
}

TEST(Marble, CoinsScoreAndBecomeFixedFloor) {
  play::LoadWorld({Rows({"ScC#...."})}, 1, 5);
  play::StartLevel(0);
  play::DragMarbleTo(3, 0);
  ASSERT_TRUE(play::RunUntil([] { return GetScore() == 30; }, 200));
  // Counted in the frame the score reaches 30, before the rings of the first coin end or the
  // second coin adds its own.
  EXPECT_EQ(play::CountActors(CoinRingBehaviour), 10);
  play::RunUntilIdle();
  // The first coin gave 30 and the second gives 50.
  EXPECT_EQ(GetScore(), 80);
}

TEST(Marble, SkullAndLockBurst) {
  for (const char* row : {"S#X.....", "S#L....."}) {
    SCOPED_TRACE(row);
    play::LoadWorld({Rows({row})}, 1, 0);
    play::StartLevel(0);
    play::DragMarbleTo(2, 0);
    // The marble accepts such a cell as its destination and bursts only on reaching it.
    EXPECT_TRUE(play::RunUntil([] { return play::Marble() == nullptr; }, 300));
    EXPECT_FLOAT_EQ(endCountdown, 50);
  }
}
