// Whole levels played through the game scene with scripted input.
#include <gtest/gtest.h>

#include "data/savegame.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/shell.h"
#include "support/play.h"

using play::Level;

TEST(Play, GemThenExitCompletesAndScores) {
  play::LoadWorld({{"........",
                    "........",
                    "........",
                    "..S*E...",
                    "........",
                    "........",
                    "........",
                    "........"},
                   {"........", "........", "........", "..S#E...", "........", "........",
                    "........", "........"}},
                  1, 1000);
  play::StartLevel(0);
  ASSERT_NE(play::Marble(), nullptr);
  int c, r;
  play::MarbleCell(&c, &r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  play::DragMarbleTo(4, 3);
  play::RunUntilIdle();
  EXPECT_EQ(board.gemsTaken, 1);
  EXPECT_EQ(levelWon, True);
  // 50 for the gem, then 500 + 50 x 0 left + 10 x 3 blocks.
  EXPECT_EQ(GetScore(), 1000 + 50 + 500 + 30);
}
