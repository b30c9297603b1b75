// The marble: the player's piece and the controls of a level.
#pragma once

struct Actor;

enum MoveState { Idle = 0, MoveLeft, MoveRight, MoveUp, MoveDown, Falling, Warping };

// The marble's own record, kept in its actor's state words
// (ActorState<MarbleState>).
struct MarbleState {
  float animPhase;           // 0 up to 30: phase of the roll
  int moveState;             // MoveState
  int warpPhase;             // 1: destination not chosen, 2: chosen, 0: done
  float stepTimer;           // time units left of the step, fall or warp
  int pendingMove;           // a step forced by an arrow; 0: none
  float pendingTimer;        // the forced step's length
  int targetCol, targetRow;  // the destination; targetCol -1: none
  int pickCol, pickRow;      // the held block; pickCol -1: none
  float cellX, cellY;        // resting point of the marble's cell
  float offsetX, offsetY;    // offset from it during a step
  float dropStartY;          // y at the start of the drop-in
  float dropDistance;        // 480
  float dropProgress;        // 0 to 1
  int sparkleOnLanding;      // the landing sparkles are still to come
};

extern int dragMarble;
extern const int rollFrames[30];

void MarbleBehaviour(Actor* actor);
