// The marble and the controls of a level.
#include "game/marble.h"
#include "shell/actor.h"

int dragMarble;
const int rollFrames[30] = {};

void MarbleBehaviour(Actor*) {}
