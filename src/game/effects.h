// Board effects, the two markers and the animated pointer.
#pragma once

struct Actor;

extern Actor* targetMarker;
extern Actor* pickMarker;
// The ring spawners set these before creating each particle, whose creation call reads them.
extern float ringAngle;
extern float ringBaseFrame;

void BombBlastBehaviour(Actor* actor);
void MarbleBlastBehaviour(Actor* actor);
void SparkleBehaviour(Actor* actor);
void SwirlBehaviour(Actor* actor);
void CoinRingBehaviour(Actor* actor);
void GemRingBehaviour(Actor* actor);
void CursorBehaviour(Actor* actor);
void SpawnSparkles(int count, float x, float y);
void SpawnSwirls(float x, float y);
void SpawnGemRing(float x, float y);
void SpawnCoinRing(float x, float y);
void SpawnBlast(float x, float y);
// Both do nothing while their marker is null. A cell far off the board, such as -100, -100, hides
// the marker.
void PlaceTargetMarker(int col, int row);
void PlacePickMarker(int col, int row);
