// The actor pool: a fixed table of 256 records for everything that moves
// or lives on screen. Each frame the pass runs and draws every taken slot
// in slot order; a scene switch empties the pool.
#include "shell/actor.h"

#include <cstring>

#include "data/image.h"
#include "display/draw.h"
#include "shell/scene.h"
#include "shell/shell.h"

// Manages slots of one fixed array and drives each taken one through the callbacks stored in its
// record. The creating functions claim a slot, fill in its fields and only then call the behaviour
// once with creating set, so it can already read or replace them. After that RunActors calls the
// behaviour and then the draw callback on each pass. An inUse of 0 marks a free slot, and
// maxUsedActor must not fall below a taken index, since the passes stop there.
static_assert(sizeof(ActorWord) == 4, "an actor word is 32 bits");

// The slots.
Actor actorPool[ActorPoolSize];
// Upper bound of the indices of taken slots; -1 when none was taken.
int maxUsedActor = -1;

// Takes the lowest free slot, so a new actor may run and draw before older ones. Returns null when
// all slots are taken.
Actor* NewActor(ActorCallback behaviour) {
  for (int i = 0; i < ActorPoolSize; i++) {
    Actor* actor = &actorPool[i];
    if (actor->inUse) continue;
    // FreeActor clears only inUse, so the previous owner's image, callbacks and state remain until
    // this wipe.
    std::memset(actor, 0, sizeof(Actor));
    actor->inUse = -1;
    actor->behaviour = behaviour;
    if (i > maxUsedActor) maxUsedActor = i;
    return actor;
  }
  return nullptr;
}

void StartActor(Actor* actor) {
  if (!actor || !actor->behaviour) return;
  actor->creating = -1;
  actor->behaviour(actor);
  actor->creating = 0;
}

void FreeActor(Actor* actor) {
  if (!actor) return;
  actor->inUse = 0;
  // The bound drops by one at most. With slots 4 and 5 taken, freeing 4 and then 5 leaves it at 4
  // although that slot is free; the passes just skip it.
  if (actor - actorPool == maxUsedActor) maxUsedActor--;
}

void ClearActors() {
  for (int i = 0; i <= maxUsedActor && i < ActorPoolSize; i++) actorPool[i].inUse = 0;
  maxUsedActor = -1;
}

void RunActors() {
  if (transitionActive || maxUsedActor < 0) return;
  // The bound is read again on every turn, so an actor created during the pass in a higher slot
  // still runs in it, while ClearActors ends the loop.
  for (int i = 0; i <= maxUsedActor && i < ActorPoolSize; i++) {
    Actor* actor = &actorPool[i];
    if (!actor->inUse) continue;
    if (actor->delay > 0) {
      // A delay of 1.5 with a step of 1 goes to 0.5 and then -0.5, so the actor first runs on the
      // third pass.
      actor->delay -= frameStep;
      continue;
    }
    if (actor->behaviour) actor->behaviour(actor);
    // The behaviour may have freed its own actor or emptied the pool, hence the second test of
    // inUse.
    if (actor->inUse && actor->draw) actor->draw(actor);
  }
}

void SetAnchor(Actor* actor, float w, float h, int mode) {
  if (!actor) return;
  switch (mode) {
    case 0: actor->anchorX = 0, actor->anchorY = 0; break;
    case 1: actor->anchorX = w * 0.5f, actor->anchorY = h * 0.5f; break;
    case 2: actor->anchorX = w * 0.5f, actor->anchorY = 0; break;
    // The far edge is the last pixel, not the size: a height of 32 gives 31, while the centre
    // modes give 16.
    case 3: actor->anchorX = w * 0.5f, actor->anchorY = h - 1; break;
    case 4: actor->anchorX = 0, actor->anchorY = h * 0.5f; break;
    case 5: actor->anchorX = w - 1, actor->anchorY = h * 0.5f; break;
    default: break;
  }
}

void SetAnchorFromFrame(Actor* actor, int mode) {
  if (!actor || !actor->image) return;
  const SpriteFrame* frame = GetSpriteFrame(actor->image, (int)actor->frame);
  SetAnchor(actor, (float)frame->logicalWidth, (float)frame->logicalHeight, mode);
}

void DrawActorKeyed(Actor* actor) {
  if (!actor || !actor->image) return;
  // The cast truncates towards zero, so -5.5 becomes -5.
  DrawFrame(actor, (int)(actor->x - actor->anchorX), (int)(actor->y - actor->anchorY), actor->image,
            (int)actor->frame);
}

void DrawActorOpaque(Actor* actor) {
  if (!actor || !actor->image) return;
  DrawFrameOpaque(actor, (int)(actor->x - actor->anchorX), (int)(actor->y - actor->anchorY),
                  actor->image, (int)actor->frame);
}

Actor* NewActorAt(ActorCallback behaviour, float x, float y) {
  Actor* actor = NewActor(behaviour);
  if (!actor) return nullptr;
  actor->x = x;
  actor->y = y;
  actor->draw = DrawActorKeyed;
  StartActor(actor);
  return actor;
}

static Actor* NewPicture(ActorCallback behaviour, float x, float y, Image* image, float frame,
                         int mode, ActorCallback draw) {
  Actor* actor = NewActor(behaviour);
  if (!actor) return nullptr;
  actor->x = x;
  actor->y = y;
  actor->image = image;
  actor->frame = frame;
  actor->draw = draw;
  StartActor(actor);
  // Measured after the creation call, so an image or frame chosen by the behaviour counts. Modes 0
  // to 5 overwrite an anchor the behaviour set itself.
  SetAnchorFromFrame(actor, mode);
  return actor;
}

Actor* NewSpriteActor(ActorCallback behaviour, float x, float y, Image* image, float frame, int mode) {
  return NewPicture(behaviour, x, y, image, frame, mode, DrawActorKeyed);
}

Actor* NewOpaqueSpriteActor(ActorCallback behaviour, float x, float y, Image* image, float frame,
                            int mode) {
  return NewPicture(behaviour, x, y, image, frame, mode, DrawActorOpaque);
}

Actor* NewLogicActor(ActorCallback behaviour) {
  Actor* actor = NewActor(behaviour);
  if (!actor) return nullptr;
  StartActor(actor);
  return actor;
}
