// The board: cell-code table, queries, building, swaps, conversions,
// vanishing and the block actors' animations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/savegame.h"
#include "data/world.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "shell/actor.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/play.h"

namespace {

// Builds the board of one level from text, with the game's pictures loaded
// and an empty actor pool.
void Build(const play::Level& level, int gemFrames = 0) {
  // The order matters: CurrentWorld is written to right after LoadWorld, and BuildBoard reads its
  // first level's cells. The pool is cleared before building so actors from an earlier test don't
  // shift slots or get stepped by RunActors.
  play::LoadWorld({level});
  CurrentWorld->gemFrameCount = gemFrames;
  ClearActors();
  transitionActive = 0;
  frameStep = 1;
  LoadGameGraphics();
  // The board is a global that outlives each test, so its counters are zeroed here; the tests
  // compare gemTotal and swapCount with absolute values.
  board.gemTotal = board.gemsTaken = board.swapCount = 0;
  BuildBoard(&CurrentWorld->cells[0]);
}

// Build sets frameStep to 1, so one pass of RunActors is one time unit and frame counts below can
// be read as durations.
void RunFor(int frames) {
  for (int i = 0; i < frames; i++) RunActors();
}

const play::Level full = {"########", "########", "########", "########",
                          "########", "########", "########", "########"};

}  // namespace

// Each row gives a cell code, its first picture, the length of its animation, the speed in
// pictures per time unit, and whether the cell is fixed. Codes outside the table, such as -5 and
// 19, get the same answers as the hole, -1: picture 1, no animation, speed 0.
TEST(Board, CellCodeTable) {
  struct Row {
    int code, frame, frames;
    float speed;
    int fixed;
  };
  const Row rows[] = {
      {-1, 1, 0, 0.0f, 0},    {0, 0, 0, 0.25f, 1},    {1, 1, 0, 0.25f, 0},
      {2, 2, 16, 0.25f, 0},   {3, 18, 16, 0.25f, 0},  {4, 34, 16, 0.25f, 0},
      {5, 50, 16, 0.25f, 0},  {6, 66, 32, 0.25f, 0},  {7, 98, 0, 0.25f, 1},
      {8, 99, 16, 0.4f, 1},   {9, 115, 0, 0.25f, 1},  {10, 116, 0, 0.25f, 0},
      {11, 117, 0, 0.25f, 0}, {12, 122, 0, 0.25f, 0}, {13, 123, 16, 0.25f, 0},
      {14, 139, 32, 0.25f, 0}, {15, 1, 0, 0.25f, 0},  {16, 171, 16, 0.25f, 1},
      {17, 187, 32, 0.5f, 1}, {18, 219, 32, 0.5f, 1}, {19, 1, 0, 0.0f, 0},
      {-5, 1, 0, 0.0f, 0},
  };
  // The picture and frame count of code 8 depend on this global; with it null they come from the
  // block sheet, 99 and 16.
  worldGemSheet = nullptr;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(BlockFrame(r.code), r.frame);
    EXPECT_EQ(BlockFrameCount(r.code), r.frames);
    EXPECT_FLOAT_EQ(BlockAnimSpeed(r.code), r.speed);
    EXPECT_EQ(IsFixedCell(r.code) != 0, r.fixed != 0);
  }
}

TEST(Board, FullBoardAndLoneBlockPositions) {
  Build(full);
  // The occupied area is centred on (428, 240). A full board is 384 pixels wide and high, so it
  // starts at 428 - 192 = 236 and 240 - 192 = 48.
  EXPECT_FLOAT_EQ(board.originX, 236);
  EXPECT_FLOAT_EQ(board.originY, 48);
  EXPECT_EQ(board.blockCount, 64);
  // blocksLeft starts one below blockCount.
  EXPECT_EQ(board.blocksLeft, 63);

  Build({"........", "........", "........", "........", "........", "...#....", "........",
         "........"});
  Actor* block = board.cellBlock[3 + 8 * 5];
  ASSERT_NE(block, nullptr);
  // The lone block is centred too: its left edge is 428 - 24 = 404, which puts column 0 at 404 - 3
  // * 48 = 260.
  EXPECT_FLOAT_EQ(block->x, 404);
  // Blocks drop in from above, so y is compared after the landing; 30 frames is comfortably past
  // it.
  RunFor(30);
  EXPECT_FLOAT_EQ(block->y, 216);
  EXPECT_FLOAT_EQ(board.originX, 260);
  EXPECT_FLOAT_EQ(board.originY, -24);
  int col, row;
  // The point is 154 right of and 287 below the origin; 154 / 48 = 3.2 and 287 / 48 = 5.98
  // truncate to 3 and 5.
  PixelToCell(404 + 10, 216 + 47, &col, &row);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 5);
}

TEST(Board, PixelToCellTruncatesTowardZero) {
  Build(full);
  int col, row;
  // -47 / 48 truncates to 0, so a strip of 47 pixels left of the board still reports column 0. A
  // full 48 pixels is needed to get -1.
  PixelToCell(board.originX - 47, board.originY, &col, &row);
  EXPECT_EQ(col, 0);
  PixelToCell(board.originX - 48, board.originY - 48, &col, &row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
  PixelToCell(board.originX + 48 * 7 + 47, board.originY + 48 * 2, &col, &row);
  EXPECT_EQ(col, 7);
  EXPECT_EQ(row, 2);
}

TEST(Board, BuildsRowMajorAndCountsBlocksGemsAndStart) {
  Build({"........", "..#*#...", "..S.#...", "..*.#...", "........", "........", "........",
         ".......#"});
  EXPECT_EQ(board.blockCount, 8);
  EXPECT_EQ(board.blocksLeft, 7);
  EXPECT_EQ(board.gemTotal, 2);
  // Slots follow row-major order.
  std::vector<Actor*> order;
  for (int i = 0; i < 64; i++)
    if (board.cellBlock[i]) order.push_back(board.cellBlock[i]);
  // Rising actor addresses show that blocks took their pool slots in reading order.
  for (size_t i = 1; i < order.size(); i++) EXPECT_LT(order[i - 1], order[i]);
  for (int i = 0; i < 64; i++) EXPECT_EQ(board.cellBlock[i] == nullptr, board.cellCode[i] < 0);
  // The start tile's resting point: its final top-left + (24, 23).
  EXPECT_FLOAT_EQ(startX, board.originX + 48 * 2 + 24);
  EXPECT_FLOAT_EQ(startY, board.originY + 48 * 2 + 23);
}

TEST(Board, DropInLandsAfter25TimeUnits) {
  Build({"#.......", "........", "........", "........", "........", "........", "........",
         "........"});
  Actor* block = board.cellBlock[0];
  float finalY = board.originY;
  // Building already applies the first time unit of the drop. The height follows a quarter sine
  // over 480 pixels at 0.04 per unit, so the block starts about 450 pixels above its place.
  EXPECT_NEAR(block->y, finalY - 480 + 480 * std::sin(0.04f * 1.570796327f), 0.01);
  // With the unit spent in Build this makes 24, where the block is still about one pixel high;
  // unit 25 brings the sine to 1.
  RunFor(23);
  EXPECT_LT(block->y, finalY);
  RunFor(1);
  EXPECT_FLOAT_EQ(block->y, finalY);
}

TEST(Board, AnimationsAreStaggered) {
  // The stagger counter carries over between builds, so it is reset to make the starting pictures
  // predictable: each of these four blocks starts 6 pictures further into its own animation.
  animStagger = 0;
  Build({"^v<X....", "........", "........", "........", "........", "........", "........",
         "........"});
  EXPECT_FLOAT_EQ(board.cellBlock[0]->frame, 2 + 0);
  EXPECT_FLOAT_EQ(board.cellBlock[1]->frame, 18 + 6);
  EXPECT_FLOAT_EQ(board.cellBlock[2]->frame, 34 + 12);
  EXPECT_FLOAT_EQ(board.cellBlock[3]->frame, 66 + 18);
  EXPECT_EQ(animStagger, 30);
  // A looping 16-frame animation at 0.25 wraps back to its first frame.
  Actor* up = board.cellBlock[0];
  // 16 pictures at 0.25 per unit take 64 units for one full loop.
  RunFor(64);
  EXPECT_NEAR(up->frame, 2, 0.001);
}

TEST(Board, WorldGemSheetInUse) {
  Build({"*.......", "........", "........", "........", "........", "........", "........",
         "........"},
        6);
  // Without a companion picture the block sheet's gems are used.
  EXPECT_EQ(worldGemSheet, nullptr);
  EXPECT_EQ(BlockFrame(CellGem), 99);
  // Any non-null sheet will do for this check. World gems need both a sheet and a non-zero
  // gemFrameCount; without either, the answer falls back to 99.
  worldGemSheet = blockSheet;
  EXPECT_EQ(BlockFrame(CellGem), 10);
  EXPECT_EQ(BlockFrameCount(CellGem), 6);
  CurrentWorld->gemFrameCount = 0;
  EXPECT_EQ(BlockFrame(CellGem), 99);
  // Reset because later tests share this global.
  worldGemSheet = nullptr;
}

TEST(Board, SwapExchangesCodesAndBlocksAtOnce) {
  Build({"#X=#....", "........", "........", "........", "........", "........", "........",
         "........"});
  RunFor(30);
  Actor* floor = board.cellBlock[0];
  Actor* skull = board.cellBlock[1];
  float fx = floor->x, sx = skull->x;
  // Codes, block pointers and x positions all change inside the call, with no frame run in
  // between.
  SwapCells(0, 0, 1, 0);
  EXPECT_EQ(GetCell(0, 0), CellSkull);
  EXPECT_EQ(GetCell(1, 0), CellFloor);
  EXPECT_EQ(board.cellBlock[0], skull);
  EXPECT_FLOAT_EQ(skull->x, fx);
  EXPECT_FLOAT_EQ(floor->x, sx);
  EXPECT_EQ(board.swapCount, 1);

  // Refused: equal codes, the same cell, a hole, off the board.
  SwapCells(0, 0, 0, 0);
  SwapCells(1, 0, 3, 0);
  SwapCells(0, 0, 4, 0);
  SwapCells(0, 0, 8, 0);
  SwapCells(-1, 0, 0, 0);
  EXPECT_EQ(board.swapCount, 1);
  EXPECT_EQ(GetCell(0, 0), CellSkull);
  // The swap does not ask whether a block is fixed; the marble does.
  SwapCells(2, 0, 3, 0);
  EXPECT_EQ(GetCell(2, 0), CellFloor);
  EXPECT_EQ(board.swapCount, 2);
}

TEST(Board, ConvertCellByKind) {
  Build({"*XvBkEo,", "C.......", "........", "........", "........", "........", "........",
         "........"});
  RunFor(30);
  struct Case {
    int col, row, code, face;  // face -1: unchanged
  };
  const Case cases[] = {{0, 0, CellFixedFloor, 115}, {1, 0, CellFloor, 1}, {2, 0, CellFloor, 1},
                        {3, 0, CellFloor, 1},        {4, 0, CellFloor, 1}, {5, 0, CellExit, -1},
                        {6, 0, CellStones, -1},      {7, 0, CellStonesGone, -1},
                        {0, 1, CellFixedFloor, 115}, {1, 1, CellHole, -1}};
  float before[64];
  // Holes have no block, so they record 0 instead of being dereferenced.
  for (int i = 0; i < 64; i++) before[i] = board.cellBlock[i] ? board.cellBlock[i]->frame : 0;
  for (const Case& c : cases) ConvertCell(c.col, c.row, 3);
  // Cells off the board are accepted and ignored.
  ConvertCell(-1, 0, 0);
  ConvertCell(0, 8, 0);
  RunFor(3);
  // Not yet: the new face shows delay + 1 time units later.
  EXPECT_NE(board.cellBlock[1]->frame, 1.0f);
  RunFor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col + 8 * c.row);
    EXPECT_EQ(GetCell(c.col, c.row), c.code);
    if (c.face >= 0) {
      EXPECT_FLOAT_EQ(board.cellBlock[c.col + 8 * c.row]->frame, (float)c.face);
    }
  }
  EXPECT_FLOAT_EQ(board.cellBlock[6]->frame, before[6]);
}

TEST(Board, ConvertedBlockKeepsCountingAfterASwap) {
  Build({"X#......", "........", "........", "........", "........", "........", "........",
         "........"});
  RunFor(30);
  Actor* skull = board.cellBlock[0];
  // With a delay of 5 the new face is due on the sixth frame, hence the 2 and 4 frames run around
  // the refused swap.
  ConvertCell(0, 0, 5);
  RunFor(2);
  // The converted code is floor now; swapping it with a floor is refused.
  SwapCells(0, 0, 1, 0);
  EXPECT_EQ(board.swapCount, 0);
  EXPECT_NE(skull->frame, 1.0f);
  RunFor(4);
  EXPECT_FLOAT_EQ(skull->frame, 1.0f);
}

TEST(Board, VanishMakesAHoleAtOnceAndShrinksTheBlock) {
  Build({"##......", "........", "........", "........", "........", "........", "........",
         "........"});
  RunFor(30);
  Actor* block = board.cellBlock[0];
  float x = block->x;
  VanishCell(0, 0);
  EXPECT_FALSE(HasBlock(0, 0));
  EXPECT_EQ(GetCell(0, 0), CellHole);
  EXPECT_EQ(board.blocksLeft, 0);
  RunFor(1);
  // The first frame sets the clip to the full block; each later one moves the edges in by a pixel,
  // giving 10 after eleven frames. The actor itself stays put while it shrinks.
  EXPECT_FLOAT_EQ(block->x, x);
  EXPECT_EQ(block->clipLeft, (int)x);
  EXPECT_EQ(block->clipRight, (int)x + 48);
  RunFor(10);
  EXPECT_EQ(block->clipLeft, (int)x + 10);
  EXPECT_EQ(block->clipRight, (int)x + 48 - 10);
  EXPECT_EQ(block->clipTop, (int)block->y + 10);
  RunFor(13);
  // After 24 frames the actor is parked off screen but keeps its pool slot.
  EXPECT_FLOAT_EQ(block->x, -100);
  EXPECT_TRUE(block->inUse);
  // A hole does not vanish twice.
  VanishCell(0, 0);
  EXPECT_EQ(board.blocksLeft, 0);
}

TEST(Board, StonesCrumbleOnce) {
  Build({"o.......", "........", "........", "........", "........", "........", "........",
         "........"});
  RunFor(30);
  Actor* stones = board.cellBlock[0];
  EXPECT_FLOAT_EQ(stones->frame, 117);
  // The code changes at once, yet the block stays in its cell, unlike a vanished one.
  CrumbleStones(0, 0);
  EXPECT_EQ(GetCell(0, 0), CellStonesGone);
  EXPECT_TRUE(HasBlock(0, 0));
  // The next frame starts the crumble, which then plays 118 to 122 once.
  RunFor(1);
  EXPECT_FLOAT_EQ(stones->frame, 118);
  RunFor(1);
  EXPECT_NEAR(stones->frame, 118.4, 0.001);
  // At 0.4 per unit, going from 118 to 122 takes 10 units; the 13 run so far would reach 123.2, so
  // this shows the animation holding its last picture.
  RunFor(12);
  EXPECT_FLOAT_EQ(stones->frame, 122);
  RunFor(20);
  EXPECT_FLOAT_EQ(stones->frame, 122);
  // Only stones crumble.
  CrumbleStones(0, 0);
  EXPECT_EQ(GetCell(0, 0), CellStonesGone);
}

TEST(Board, EmptyLevelBuildsNothing) {
  Build({"........", "........", "........", "........", "........", "........", "........",
         "........"});
  EXPECT_EQ(board.blockCount, 0);
  // The one-below rule also applies to an empty board, so the count goes negative.
  EXPECT_EQ(board.blocksLeft, -1);
  for (int i = 0; i < 64; i++) EXPECT_EQ(board.cellBlock[i], nullptr);
  EXPECT_EQ(maxUsedActor, -1);
}
