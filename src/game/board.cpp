// The board: cell codes, block actors and the changes made to them.
#include "game/board.h"
#include "shell/actor.h"

Board board;
int animStagger;
float startX, startY;

int IsFixedCell(int) { return 0; }
int HasBlock(int, int) { return 0; }
int GetCell(int, int) { return CellHole; }
int BlockFrame(int) { return 0; }
int BlockFrameCount(int) { return 1; }
float BlockAnimSpeed(int) { return 0; }
void PixelToCell(float, float, int* col, int* row) { *col = -1; *row = -1; }
void ConvertCell(int, int, int) {}
void SwapCells(int, int, int, int) {}
void VanishCell(int, int) {}
void CrumbleStones(int, int) {}
void BuildBoard(const int*) {}
void BlockBehaviour(Actor*) {}
int WorldGemsInUse() { return 0; }
