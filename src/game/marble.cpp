// The marble: the player's piece, and the controls of a level (picking and
// swapping blocks, dragging a destination from the marble).
#include "game/marble.h"

#include <cmath>

#include "audio/sound.h"
#include "data/savegame.h"
#include "display/draw.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/shell.h"

// The player is dragging from the marble.
int dragMarble = 0;
// Frame offsets of the roll: up to 15 and back down to 1.
const int rollFrames[30] = {0,  1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14,
                            15, 14, 13, 12, 11, 10, 9,  8,  7, 6, 5,  4,  3,  2,  1};

namespace {

// Draws a sprite frame over a cell, one pixel up and left of its corner.
void DrawAtCell(int col, int row, int frame) {
  DrawFrame(nullptr, (int)(board.originX + 48 * col - 1), (int)(board.originY + 48 * row - 1),
            spriteSheet, frame);
}

// The offsets 24 and 23 match those BlockBehaviour uses for the start tile, so a warped marble
// rests in its cell just as a new one does.
void CellCentre(int col, int row, float* x, float* y) {
  *x = board.originX + 48 * col + 24;
  *y = board.originY + 48 * row + 23;
}

// Ends this marble: the attempt is lost and a blast shows where it was.
void Burst(Actor* actor, MarbleState* s) {
  // LoseMarble restores the score and starts the countdown to the restart. The actor is freed
  // here, so callers must return without touching it or its state again.
  LoseMarble();
  NewActorAt(MarbleBlastBehaviour, s->cellX, s->cellY);
  FreeActor(actor);
  PlayIfLoaded(sndMarbleExplo);
}

// The reaction to the block the marble arrived on. False when the marble
// burst and is gone.
bool Arrive(Actor* actor, MarbleState* s, int c, int r) {
  switch (GetCell(c, r)) {
    case CellExit:
      s->targetCol = -1;
      s->pickCol = -1;
      // BlockBehaviour counts gemTotal as the gem blocks are created. A level without gems
      // compares 0 with 0 and can be completed at once; with a gem still missing, the exit
      // destroys the marble.
      if (board.gemsTaken == board.gemTotal) {
        CompleteLevel();
        SpawnSparkles(16, actor->x, actor->y);
        return true;
      }
      Burst(actor, s);
      return false;
    case CellArrowUp:
    case CellArrowDown:
    case CellArrowLeft:
    case CellArrowRight: {
      // The order follows the arrow codes: CellArrowRight minus CellArrowUp is 3, which selects
      // MoveRight. The code must be read before VanishCell turns the cell into a hole.
      static const int forced[4] = {MoveUp, MoveDown, MoveLeft, MoveRight};
      s->pendingMove = forced[GetCell(c, r) - CellArrowUp];
      s->pendingTimer = 40;
      PlayIfLoaded(sndArrow);
      if (HasBlock(c, r)) VanishCell(c, r);
      return true;
    }
    case CellSkull:
      PlayIfLoaded(sndSkull);
      Burst(actor, s);
      return false;
    case CellGem:
      board.gemsTaken++;
      // The cell becomes fixed floor at once, so a gem cannot be counted twice.
      ConvertCell(c, r, 0);
      AddScore(50);
      SpawnGemRing(actor->x, actor->y);
      PlayIfLoaded(sndGem);
      return true;
    case CellWarp:
      s->moveState = Warping;
      s->warpPhase = 1;
      s->stepTimer = 32;
      SpawnSwirls(actor->x, actor->y);
      PlayIfLoaded(sndWarp);
      // The departure cell becomes a hole now, so the later search for a warp cell finds only the
      // others.
      if (HasBlock(c, r)) VanishCell(c, r);
      return true;
    case CellBomb: {
      NewActorAt(BombBlastBehaviour, s->cellX - 48, s->cellY);
      NewActorAt(BombBlastBehaviour, s->cellX + 48, s->cellY);
      // The bomb and its left and right neighbours become floor. ConvertCell ignores cells off the
      // board, holes, exits and stones, so the edges need no check here.
      ConvertCell(c - 1, r, 0);
      ConvertCell(c, r, 0);
      ConvertCell(c + 1, r, 0);
      PlayIfLoaded(sndBomb);
      return true;
    }
    case CellKey:
      ConvertCell(c, r, 0);
      // One key turns every lock on the board into fixed floor.
      for (int row = 0; row < 8; row++) {
        for (int col = 0; col < 8; col++) {
          if (GetCell(col, row) != CellLock) continue;
          ConvertCell(col, row, 0);
          SpawnBlast(board.originX + 48 * col + 24, board.originY + 48 * row + 24);
        }
      }
      SpawnCoinRing(actor->x, actor->y);
      PlayIfLoaded(sndKey);
      return true;
    case CellLock:
      Burst(actor, s);
      return false;
    case CellCoinSmall:
    case CellCoinLarge: {
      // The amount must be read before ConvertCell replaces the code.
      int amount = GetCell(c, r) == CellCoinSmall ? 25 : 50;
      ConvertCell(c, r, 0);
      AddScore(amount);
      SpawnCoinRing(actor->x, actor->y);
      PlayIfLoaded(sndCoin);
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

// Runs once per frame in a fixed order: roll, drop-in, picking, dragging, the current move, the
// start of a new one, then placement. cellX and cellY hold the centre of the cell the marble
// counts as standing on, and the offsets hold its travel within a step. The drawn position is
// their sum.
void MarbleBehaviour(Actor* actor) {
  MarbleState* s = ActorState<MarbleState>(actor);
  if (actor->creating) {
    actor->image = spriteSheet;
    actor->frame = 32;
    SetAnchorFromFrame(actor, 1);
    s->moveState = Idle;
    s->warpPhase = 0;
    s->stepTimer = 0;
    s->pendingMove = 0;
    s->pendingTimer = 0;
    // A negative column alone means no destination or no held block; the rows are then ignored.
    s->targetCol = s->targetRow = s->pickCol = -1;
    s->pickRow = 0;
    s->cellX = actor->x;
    s->cellY = actor->y;
    s->offsetX = s->offsetY = 0;
    // Drops a request left over from the previous attempt, which would otherwise burst the new
    // marble on landing.
    giveUpRequest = False;
    s->dropDistance = 480;
    s->dropProgress = 0;
    s->sparkleOnLanding = True;
    s->dropStartY = actor->y - 480;
  }

  // The roll runs all the time.
  s->animPhase += frameStep * 0.7f;
  if (s->animPhase >= 30) s->animPhase -= 30;
  actor->frame = (float)(32 + rollFrames[(int)s->animPhase % 30]);

  // Dropping in with the blocks: nothing else until it has landed.
  if (s->dropProgress < 1.0f) {
    s->dropProgress += frameStep * 0.04f;
    if (s->dropProgress > 1.0f) s->dropProgress = 1.0f;
    // A quarter sine slows the fall toward the end. It uses the same distance and rate as DropStep
    // for the blocks, 25 time units in all, so they land together.
    actor->y = s->dropStartY + s->dropDistance * std::sin(s->dropProgress * 1.570796327f);
    return;
  }

  if (s->sparkleOnLanding) {
    SpawnSparkles(16, actor->x, actor->y);
    s->sparkleOnLanding = False;
  }

  int mc, mr, kc, kr;
  auto pointerCell = [&]() { PixelToCell((float)cursorX, (float)cursorY, &mc, &mr); };
  auto marbleCell = [&]() { PixelToCell(s->cellX, s->cellY, &kc, &kr); };

  // Picking up a movable block and swapping it with another.
  if (!trainingLock) {
    pointerCell();
    marbleCell();
    if ((mc != kc || mr != kr) && HasBlock(mc, mr) && !IsFixedCell(GetCell(mc, mr))) {
      if (s->pickCol >= 0) {
        DrawAtCell(mc, mr, 82);
        if (MouseLeftReleased()) {
          // The swap has to come before the general release check below, which drops the held
          // block without swapping.
          SwapCells(mc, mr, s->pickCol, s->pickRow);
          s->pickCol = -1;
        }
      } else if (MouseLeftClicked()) {
        s->pickCol = mc;
        s->pickRow = mr;
        PlayIfLoaded(sndClick);
      } else {
        DrawAtCell(mc, mr, 82);
      }
    }
  }

  // The held block hangs under the pointer.
  if (s->pickCol >= 0) {
    DrawFrame(nullptr, cursorX - 16, cursorY - 16, blockSheet,
              BlockFrame(GetCell(s->pickCol, s->pickRow)));
    if (MouseLeftReleased()) s->pickCol = -1;
    marbleCell();
    // The hold also ends when the marble's cell becomes the held one or the held block is gone, so
    // a later release cannot swap them.
    if (s->pickCol >= 0 && s->pickCol == kc && s->pickRow == kr) s->pickCol = -1;
    if (s->pickCol >= 0 && !HasBlock(s->pickCol, s->pickRow)) s->pickCol = -1;
  }

  // Dragging a destination from the marble.
  pointerCell();
  marbleCell();
  if (MouseLeftClicked() && !trainingLock && mc == kc && mr == kr) {
    dragMarble = True;
    PlayIfLoaded(sndClick);
  }
  if (dragMarble) {
    pointerCell();
    marbleCell();
    if ((mc != kc || mr != kr) && HasBlock(mc, mr)) {
      // A fixed block may be a destination although it cannot be picked up; frame 83 marks it
      // instead of 82.
      DrawAtCell(mc, mr, IsFixedCell(GetCell(mc, mr)) ? 83 : 82);
      if (MouseLeftReleased()) {
        s->targetCol = mc;
        s->targetRow = mr;
        s->pickCol = -1;
        dragMarble = False;
        PlayIfLoaded(sndClick);
      }
    }
  }
  // A release anywhere ends the drag. This must follow the block above, which needs dragMarble
  // still set to accept the destination.
  if (MouseLeftReleased()) dragMarble = False;

  // Moving: a step, a fall or a warp.
  if (s->moveState != Idle) {
    s->stepTimer -= frameStep;
    if (s->stepTimer > 0) {
      // 40 time units at 1.2 pixels cover one cell of 48. With 10 units left the marble has moved
      // 36 pixels.
      float done = 1.2f * (40 - s->stepTimer);
      switch (s->moveState) {
        case MoveLeft: s->offsetX = -done; break;
        case MoveRight: s->offsetX = done; break;
        case MoveUp: s->offsetY = -done; break;
        case MoveDown: s->offsetY = done; break;
        // The timer runs from 16 to 0, taking the frame from 32 down to 16 in place of the roll
        // frame set above.
        case Falling: actor->frame = s->stepTimer + 16; break;
        case Warping:
          // The first half plays frames 32 down to 16, the second plays them back up: with 4 units
          // left the frame is 28. warpPhase goes 1, 2, 0 so that the jump and the arrival each
          // happen once.
          if (s->stepTimer >= 16) {
            actor->frame = s->stepTimer;
          } else {
            if (s->warpPhase == 1 && s->stepTimer <= 15) {
              int c, r;
              // The old cell is saved first because CellCentre overwrites cellX and cellY inside
              // the loop. With several other warps, the last in row order wins.
              PixelToCell(s->cellX, s->cellY, &c, &r);
              for (int row = 0; row < 8; row++) {
                for (int col = 0; col < 8; col++) {
                  if (GetCell(col, row) == CellWarp && (col != c || row != r))
                    CellCentre(col, row, &s->cellX, &s->cellY);
                }
              }
              s->warpPhase = 2;
            }
            if (s->warpPhase == 2 && s->stepTimer <= 2) {
              int c, r;
              PixelToCell(s->cellX, s->cellY, &c, &r);
              // The code changes to floor at once, before the move ends, so Arrive does not start
              // another warp; only the picture waits 16 time units. If there was no other warp,
              // this cell is a hole and the marble falls next.
              ConvertCell(c, r, 16);
              s->warpPhase = 0;
              SpawnSparkles(8, actor->x, actor->y);
            }
            actor->frame = 32 - s->stepTimer;
          }
          break;
      }
    } else {
      switch (s->moveState) {
        // The whole cell is added here and the offset cleared below in the same call, so the drawn
        // marble does not jump.
        case MoveLeft: s->cellX -= 48; break;
        case MoveRight: s->cellX += 48; break;
        case MoveUp: s->cellY -= 48; break;
        case MoveDown: s->cellY += 48; break;
        case Falling:
          LoseMarble();
          actor->frame = 16;
          FreeActor(actor);
          return;
        case Warping:
          s->animPhase = 0;
          actor->frame = 32;
          break;
      }
      s->moveState = Idle;
      s->offsetX = s->offsetY = 0;
      int c, r;
      PixelToCell(s->cellX, s->cellY, &c, &r);
      if (c == s->targetCol && r == s->targetRow) s->targetCol = -1;
      if (HasBlock(c, r)) {
        // False means the actor has been freed, so nothing more may run.
        if (!Arrive(actor, s, c, r)) return;
      } else {
        s->moveState = Falling;
        s->stepTimer = 16;
        PlayIfLoaded(sndFall);
      }
    }
  }

  // Starting a step: a forced one first, else one toward the destination.
  if (s->moveState == Idle) {
    int c, r;
    PixelToCell(s->cellX, s->cellY, &c, &r);
    if (s->pendingMove != 0) {
      // Steps start only in this part of the roll. A step of 40 time units advances the phase by
      // 28, from 2 round to 0, so the next can follow about 3 units later. A forced step does not
      // check for a block ahead, so it can lead into a hole.
      if ((int)s->animPhase == 2) {
        s->moveState = s->pendingMove;
        s->stepTimer = s->pendingTimer;
        s->pendingMove = 0;
        s->pendingTimer = 0;
      }
    } else if (s->targetCol >= 0 && (int)s->animPhase == 2 &&
               (c != s->targetCol || r != s->targetRow)) {
      // Chooses one step, not a path: first toward the target column, then the target row, then
      // any neighbour with a block. From column 2, row 3 to column 5, row 1 it tries right, up,
      // then left, right, up, down. With no block around, the marble waits and keeps its
      // destination.
      int dir = Idle;
      if (c > s->targetCol && HasBlock(c - 1, r)) dir = MoveLeft;
      else if (c < s->targetCol && HasBlock(c + 1, r)) dir = MoveRight;
      else if (r > s->targetRow && HasBlock(c, r - 1)) dir = MoveUp;
      else if (r < s->targetRow && HasBlock(c, r + 1)) dir = MoveDown;
      else if (HasBlock(c - 1, r)) dir = MoveLeft;
      else if (HasBlock(c + 1, r)) dir = MoveRight;
      else if (HasBlock(c, r - 1)) dir = MoveUp;
      else if (HasBlock(c, r + 1)) dir = MoveDown;
      if (dir != Idle) {
        if (HasBlock(c, r)) {
          // The block left behind vanishes as the step starts. Stones survive the first departure
          // as CellStonesGone and vanish on the second.
          if (GetCell(c, r) == CellStones) CrumbleStones(c, r);
          else VanishCell(c, r);
        }
        s->moveState = dir;
        s->stepTimer = 40;
        PlayIfLoaded(sndMarbleBounce);
      }
    }
  }

  actor->x = s->cellX + s->offsetX;
  actor->y = s->cellY + s->offsetY;
  if (s->targetCol >= 0) PlaceTargetMarker(s->targetCol, s->targetRow);
  else PlaceTargetMarker(-100, -100);
  if (s->pickCol >= 0) PlacePickMarker(s->pickCol, s->pickRow);
  else PlacePickMarker(-100, -100);

  // Handled last because Burst frees the actor. A request made during the drop-in waits until the
  // marble has landed.
  if (giveUpRequest) {
    giveUpRequest = False;
    Burst(actor, s);
  }
}
