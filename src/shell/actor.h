// The actor pool: 256 slots of everything that moves or lives on screen,
// run and drawn in slot order once per frame, emptied at every scene switch.
#pragma once

#include <cstdint>

struct Image;
struct Actor;

typedef void (*ActorCallback)(Actor* actor);

// One word of an actor's spare or state area.
union ActorWord {
  int32_t i;
  float f;
};

struct Actor {
  int inUse;     // -1 while the slot is taken
  int creating;  // -1 during the creation call of the behaviour
  float delay;   // while above 0 the actor neither runs nor draws
  float x, y;    // the anchor point on screen
  float frame;   // sprite frame, truncated when drawn
  ActorWord spareA[6];  // free for the behaviour; blocks keep their requests here
  Image* image;
  ActorWord spareB;
  float anchorX, anchorY;  // the point of the frame that sits at x, y
  int clipLeft, clipRight, clipTop, clipBottom;  // used when left or top is not 0
  ActorWord spareC[6];
  ActorCallback behaviour;  // may be null
  ActorCallback draw;       // may be null (invisible)
  alignas(8) unsigned char state[32 * 4];  // laid out by the behaviour
};

// The behaviour's own record kept in the actor's state words.
template <typename T>
inline T* ActorState(Actor* actor) {
  static_assert(sizeof(T) <= sizeof(actor->state), "actor state holds 32 words");
  return reinterpret_cast<T*>(actor->state);
}

constexpr int ActorPoolSize = 256;
extern Actor actorPool[ActorPoolSize];
extern int maxUsedActor;

Actor* NewActor(ActorCallback behaviour);
void StartActor(Actor* actor);
void FreeActor(Actor* actor);
void ClearActors();
void RunActors();
void SetAnchor(Actor* actor, float w, float h, int mode);
void SetAnchorFromFrame(Actor* actor, int mode);
void DrawActorKeyed(Actor* actor);
void DrawActorOpaque(Actor* actor);
Actor* NewActorAt(ActorCallback behaviour, float x, float y);
Actor* NewSpriteActor(ActorCallback behaviour, float x, float y, Image* image, float frame, int mode);
Actor* NewOpaqueSpriteActor(ActorCallback behaviour, float x, float y, Image* image, float frame,
                            int mode);
Actor* NewLogicActor(ActorCallback behaviour);
