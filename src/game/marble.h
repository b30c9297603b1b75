// The marble: the player's piece and the controls of a level.
#pragma once

struct Actor;

enum MoveState { Idle = 0, MoveLeft, MoveRight, MoveUp, MoveDown, Falling, Warping };

extern int dragMarble;
extern const int rollFrames[30];

void MarbleBehaviour(Actor* actor);
