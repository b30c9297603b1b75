// Board effects, markers and the pointer.
#include "game/effects.h"
#include "shell/actor.h"

Actor* targetMarker;
Actor* pickMarker;
float ringAngle;
float ringBaseFrame;

void BombBlastBehaviour(Actor*) {}
void MarbleBlastBehaviour(Actor*) {}
void SparkleBehaviour(Actor*) {}
void SwirlBehaviour(Actor*) {}
void CoinRingBehaviour(Actor*) {}
void GemRingBehaviour(Actor*) {}
void CursorBehaviour(Actor*) {}
void SpawnSparkles(int, float, float) {}
void SpawnSwirls(float, float) {}
void SpawnGemRing(float, float) {}
void SpawnCoinRing(float, float) {}
void SpawnBlast(float, float) {}
void PlaceTargetMarker(int, int) {}
void PlacePickMarker(int, int) {}
