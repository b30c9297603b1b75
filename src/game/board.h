// The 8x8 board: cell codes, the block actors that show them, and the
// changes the marble and the editor make.
#pragma once

struct Actor;

enum CellCode {
  CellHole = -1,
  CellExit = 0,
  CellFloor,
  CellArrowUp,
  CellArrowDown,
  CellArrowLeft,
  CellArrowRight,
  CellSkull,
  CellStart,
  CellGem,
  CellFixedFloor,
  CellWarp,
  CellStones,
  CellStonesGone,
  CellBomb,
  CellKey,
  CellBlank,
  CellLock,
  CellCoinSmall,
  CellCoinLarge
};

struct Board {
  int cellCode[64];      // col + 8 * row; negative: a hole
  Actor* cellBlock[64];  // null exactly where the code is negative
  float originX, originY;
  int blockCount;
  int blocksLeft;
  int swapCount;
  int gemTotal;
  int gemsTaken;
};

extern Board board;
extern int animStagger;
extern float startX, startY;

int IsFixedCell(int code);
int HasBlock(int col, int row);
int GetCell(int col, int row);
int BlockFrame(int code);
int BlockFrameCount(int code);
float BlockAnimSpeed(int code);
void PixelToCell(float x, float y, int* col, int* row);
void ConvertCell(int col, int row, int delay);
void SwapCells(int col1, int row1, int col2, int row2);
void VanishCell(int col, int row);
void CrumbleStones(int col, int row);
void BuildBoard(const int* level);
void BlockBehaviour(Actor* actor);
// worldGemSheet is in use: loaded and the world's gemFrameCount is not 0.
int WorldGemsInUse();
