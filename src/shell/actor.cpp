// The actor pool (minimal bodies, being filled in).
#include "shell/actor.h"

Actor actorPool[ActorPoolSize];
int maxUsedActor = -1;

Actor* NewActor(ActorCallback) { return nullptr; }
void StartActor(Actor*) {}
void FreeActor(Actor*) {}
void ClearActors() {}
void RunActors() {}
void SetAnchor(Actor*, float, float, int) {}
void SetAnchorFromFrame(Actor*, int) {}
void DrawActorKeyed(Actor*) {}
void DrawActorOpaque(Actor*) {}
Actor* NewActorAt(ActorCallback, float, float) { return nullptr; }
Actor* NewSpriteActor(ActorCallback, float, float, Image*, float, int) { return nullptr; }
Actor* NewOpaqueSpriteActor(ActorCallback, float, float, Image*, float, int) { return nullptr; }
Actor* NewLogicActor(ActorCallback) { return nullptr; }
