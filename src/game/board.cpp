// The board: the 64 cell codes, the block actors that show them, and the
// changes the marble and the editor make to them.
#include "game/board.h"

#include <cmath>

#include "audio/sound.h"
#include "data/savegame.h"
#include "data/world.h"
#include "game/gamescene.h"
#include "shell/actor.h"
#include "shell/shell.h"

Board board;
// Grows by 6 or 12 with every animated block created; never reset, so the
// animations of neighbouring blocks do not run in step.
int animStagger = 0;
// Resting point of the marble on the last start tile created.
float startX = 0, startY = 0;

namespace {

// A block's own record in its actor's state words.
struct BlockState {
  float baseFrame;     // first frame of the animation
  int frameCount;      // frames in the animation; 0: a still picture
  int blockCode;       // the code the block was created with
  float animSpeed;     // frames per time unit
  int loopAnim;        // -1: loops; 0: stops on its last frame
  float vanishTimer;   // 24 down to 0 while the block shrinks away
  float convertDelay;  // time units until the converted face shows
  float dropStartY;    // y at the start of the drop-in
  float dropDistance;  // 480
  float dropProgress;  // 0 to 1
};

// The two request words other code writes into a block.
inline int& VanishRequest(Actor* actor) { return actor->spareA[0].i; }
inline int& ConvertRequest(Actor* actor) { return actor->spareA[1].i; }

inline bool InBoard(int col, int row) { return col >= 0 && col < 8 && row >= 0 && row < 8; }

}  // namespace

int WorldGemsInUse() {
  return (worldGemSheet != nullptr && CurrentWorld != nullptr && CurrentWorld->gemFrameCount != 0)
             ? True
             : False;
}

int IsFixedCell(int code) {
  switch (code) {
    case CellExit:
    case CellStart:
    case CellGem:
    case CellFixedFloor:
    case CellLock:
    case CellCoinSmall:
    case CellCoinLarge:
      return True;
    default:
      return False;
  }
}

int HasBlock(int col, int row) {
  return (InBoard(col, row) && board.cellBlock[col + 8 * row] != nullptr) ? True : False;
}

int GetCell(int col, int row) {
  if (!InBoard(col, row)) return CellHole;
  return board.cellCode[col + 8 * row];
}

int BlockFrame(int code) {
  switch (code) {
    case CellExit: return 0;
    case CellFloor: return 1;
    case CellArrowUp: return 2;
    case CellArrowDown: return 18;
    case CellArrowLeft: return 34;
    case CellArrowRight: return 50;
    case CellSkull: return 66;
    case CellStart: return 98;
    case CellGem: return WorldGemsInUse() ? 10 : 99;
    case CellFixedFloor: return 115;
    case CellWarp: return 116;
    case CellStones: return 117;
    case CellStonesGone: return 122;
    case CellBomb: return 123;
    case CellKey: return 139;
    case CellLock: return 171;
    case CellCoinSmall: return 187;
    case CellCoinLarge: return 219;
    default: return 1;
  }
}

int BlockFrameCount(int code) {
  switch (code) {
    case CellArrowUp:
    case CellArrowDown:
    case CellArrowLeft:
    case CellArrowRight:
    case CellBomb:
    case CellLock:
      return 16;
    case CellGem:
      return WorldGemsInUse() ? CurrentWorld->gemFrameCount : 16;
    case CellSkull:
    case CellKey:
    case CellCoinSmall:
    case CellCoinLarge:
      return 32;
    default:
      return 0;
  }
}

float BlockAnimSpeed(int code) {
  if (code < 0 || code > 18) return 0.0f;
  if (code == CellGem) return 0.4f;
  if (code == CellCoinSmall || code == CellCoinLarge) return 0.5f;
  return 0.25f;
}

void PixelToCell(float x, float y, int* col, int* row) {
  *col = (int)((x - board.originX) * 0.020833334f);
  *row = (int)((y - board.originY) * 0.020833334f);
}

void ConvertCell(int col, int row, int delay) {
  if (!InBoard(col, row)) return;
  int index = col + 8 * row;
  int code = board.cellCode[index];
  if (code < 0 || code == CellExit || code == CellStones || code == CellStonesGone) return;
  board.cellCode[index] = IsFixedCell(code) ? CellFixedFloor : CellFloor;
  if (Actor* block = board.cellBlock[index]) ConvertRequest(block) = delay + 1;
}

void SwapCells(int col1, int row1, int col2, int row2) {
  if (!HasBlock(col1, row1) || !HasBlock(col2, row2)) {
    PlayIfLoaded(sndCloseDoor);
    return;
  }
  int a = col1 + 8 * row1;
  int b = col2 + 8 * row2;
  if (board.cellCode[a] == board.cellCode[b]) {
    PlayIfLoaded(sndCloseDoor);
    return;
  }
  int code = board.cellCode[a];
  board.cellCode[a] = board.cellCode[b];
  board.cellCode[b] = code;
  Actor* first = board.cellBlock[a];
  Actor* second = board.cellBlock[b];
  board.cellBlock[a] = second;
  board.cellBlock[b] = first;
  float x = first->x, y = first->y;
  first->x = second->x;
  first->y = second->y;
  second->x = x;
  second->y = y;
  board.swapCount++;
  PlayIfLoaded(sndSwap);
}

void VanishCell(int col, int row) {
  // Only a cell with a block can vanish; anything else is already a hole.
  if (!HasBlock(col, row)) return;
  int index = col + 8 * row;
  VanishRequest(board.cellBlock[index]) = 1;
  board.cellBlock[index] = nullptr;
  board.cellCode[index] = CellHole;
  board.blocksLeft--;
}

void CrumbleStones(int col, int row) {
  if (!HasBlock(col, row) || board.cellCode[col + 8 * row] != CellStones) return;
  int index = col + 8 * row;
  board.cellCode[index] = CellStonesGone;
  board.cellBlock[index]->frame = 118;
  PlayIfLoaded(sndStonesVanish);
}

void BuildBoard(const int* level) {
  int minCol = 8, maxCol = 0, firstRow = -1, lastRow = -1;
  board.blockCount = 0;
  for (int row = 0; row < 8; row++) {
    for (int col = 0; col < 8; col++) {
      if (level[col + 8 * row] < 0) continue;
      if (col < minCol) minCol = col;
      if (col > maxCol) maxCol = col;
      if (firstRow == -1) firstRow = row;
      lastRow = row;
      board.blockCount++;
    }
  }
  board.blocksLeft = board.blockCount - 1;
  for (int i = 0; i < 64; i++) {
    board.cellBlock[i] = nullptr;
    board.cellCode[i] = level[i];
  }
  if (board.blockCount == 0) return;

  int cols = maxCol - minCol + 1;
  int rows = lastRow - firstRow + 1;
  int left = screenWidth / 2 - (cols * 48) / 2 + 108;
  int top = screenHeight / 2 - (rows * 48) / 2;
  for (int row = firstRow; row <= lastRow; row++) {
    for (int col = minCol; col <= maxCol; col++) {
      int index = col + 8 * row;
      if (level[index] < 0) continue;
      Actor* block = NewOpaqueSpriteActor(BlockBehaviour, (float)(left + 48 * (col - minCol)),
                                          (float)(top + 48 * (row - firstRow)), blockSheet,
                                          (float)level[index], 0);
      board.cellBlock[index] = block;
      // A block that found no slot leaves a hole, so code and block agree.
      if (block == nullptr) board.cellCode[index] = CellHole;
    }
  }
  board.originX = (float)(left - 48 * minCol);
  board.originY = (float)(top - 48 * firstRow);
}

// The drop-in shared by the creation call and the frames after it.
static void DropStep(Actor* actor, BlockState* s) {
  if (s->dropProgress < 1.0f) {
    s->dropProgress += frameStep * 0.04f;
    if (s->dropProgress > 1.0f) s->dropProgress = 1.0f;
    actor->y = s->dropStartY + s->dropDistance * std::sin(s->dropProgress * 1.570796327f);
  }
}

void BlockBehaviour(Actor* actor) {
  BlockState* s = ActorState<BlockState>(actor);
  if (actor->creating) {
    s->convertDelay = 0;
    s->blockCode = (int)actor->frame;
    actor->image = blockSheet;
    s->baseFrame = (float)BlockFrame(s->blockCode);
    s->frameCount = BlockFrameCount(s->blockCode);
    s->animSpeed = BlockAnimSpeed(s->blockCode);
    s->loopAnim = True;
    if (s->blockCode == CellGem) {
      board.gemTotal++;
      if (WorldGemsInUse()) actor->image = worldGemSheet;
    }
    if (s->blockCode == CellStart) {
      startX = actor->x + 24;
      startY = actor->y + 23;
    }
    if (s->frameCount != 0) {
      if (s->frameCount > 16) {
        actor->frame = s->baseFrame + (float)(animStagger & 31);
        animStagger += 12;
      } else {
        actor->frame = s->baseFrame + (float)(animStagger & 15);
        animStagger += 6;
      }
    } else {
      actor->frame = s->baseFrame;
    }
    s->vanishTimer = 0;
    s->dropDistance = 480;
    s->dropProgress = 0;
    s->dropStartY = actor->y - 480;
    DropStep(actor, s);
    return;
  }

  // Animation, and the crumble that CrumbleStones starts on a still block.
  if (s->frameCount != 0) {
    actor->frame += frameStep * s->animSpeed;
    if (actor->frame >= s->baseFrame + (float)s->frameCount) {
      if (s->loopAnim) {
        actor->frame -= (float)s->frameCount;
      } else {
        actor->frame = s->baseFrame + (float)s->frameCount - 1;
        s->frameCount = 0;
      }
    }
  } else if (actor->frame == 118.0f) {
    s->baseFrame = 118;
    s->frameCount = 5;
    s->animSpeed = 0.4f;
    s->loopAnim = False;
  }

  if (VanishRequest(actor) != 0) {
    s->vanishTimer = 24;
    VanishRequest(actor) = 0;
  }

  if (s->vanishTimer > 0) {
    float d = 24 - s->vanishTimer;
    float left = actor->x - actor->anchorX;
    float top = actor->y - actor->anchorY;
    actor->clipLeft = (int)(left + d);
    actor->clipRight = (int)(left + 48 - d);
    actor->clipTop = (int)(top + d);
    actor->clipBottom = (int)(top + 48 - d);
    s->vanishTimer -= frameStep;
    if (!(s->vanishTimer > 0)) actor->x = -100;
  } else {
    if (ConvertRequest(actor) != 0) {
      s->convertDelay = (float)ConvertRequest(actor);
      ConvertRequest(actor) = 0;
    }
    if (s->convertDelay > 0) {
      s->convertDelay -= frameStep;
      if (!(s->convertDelay > 0)) {
        actor->image = blockSheet;
        actor->frame = IsFixedCell(s->blockCode) ? 115.0f : 1.0f;
        s->frameCount = 0;
      }
    }
  }

  DropStep(actor, s);
}
