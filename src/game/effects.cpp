// Board effects (blasts, sparkles, swirls, rings), the two markers and the
// animated mouse pointer.
#include "game/effects.h"

#include <cmath>

#include "display/draw.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/shell.h"

// The destination marker and the held-block marker; placed by the marble.
Actor* targetMarker = nullptr;
Actor* pickMarker = nullptr;
// The angle, in half turns, of the next ring particle.
float ringAngle = 0;
// The first frame of the next coin ring particle.
float ringBaseFrame = 110;

namespace {

// An effect particle's own record in its actor's state words.
struct EffectState {
  float centreX, centreY;  // the spawn point
  float angle;             // direction from the centre, in half turns
  float radius;            // distance from the centre
  float baseFrame;         // first frame of the animation
  // Only SwirlBehaviour sets and reads this; the other particles keep a fixed angle.
  float spin;              // change of angle per time unit
};

constexpr float Pi = 3.141592654f;

float Rnd() { return (float)RandomUnit(); }

// Sets up the fields common to the particles. The angle and radius are left to the caller, and the
// actor stays on its spawn point until PlaceParticle first runs on a later call.
void StartParticle(Actor* actor, Image* image, float baseFrame) {
  EffectState* s = ActorState<EffectState>(actor);
  actor->image = image;
  actor->frame = baseFrame;
  s->baseFrame = baseFrame;
  SetAnchorFromFrame(actor, 1);
  s->centreX = actor->x;
  s->centreY = actor->y;
}

// Sine drives x and cosine drives y, so angle 0 lies straight below the centre, 0.5 to its right
// and 1 above it. With radius 15 and angle 0.5 the particle sits 15 pixels to the right.
void PlaceParticle(Actor* actor, EffectState* s) {
  actor->x = s->centreX + std::sin(s->angle * Pi) * s->radius;
  actor->y = s->centreY + std::cos(s->angle * Pi) * s->radius;
}

// Advances the animation; true when the particle has freed itself.
bool Animate(Actor* actor, float speed, float endFrame) {
  actor->frame += speed * frameStep;
  // The end frame is exclusive. A blast from 48 to 64 at 0.4 frames per time unit lasts 40 time
  // units. After a true result the caller must leave the actor alone.
  if (actor->frame >= endFrame) {
    FreeActor(actor);
    return true;
  }
  return false;
}

void Blast(Actor* actor, float first, float end) {
  if (actor->creating) {
    actor->image = spriteSheet;
    actor->frame = first;
    SetAnchorFromFrame(actor, 1);
    return;
  }
  Animate(actor, 0.4f, end);
}

void Ring(Actor* actor) {
  EffectState* s = ActorState<EffectState>(actor);
  PlaceParticle(actor, s);
  // The freed actor's state must not be written, so the radius grows only while the particle
  // lives. Nine frames at 0.5 last 18 time units, which widens the ring from 15 to about 27.6
  // pixels.
  if (Animate(actor, 0.5f, s->baseFrame + 9)) return;
  s->radius += 0.7f * frameStep;
}

void PlaceMarker(Actor* marker, int col, int row) {
  if (marker == nullptr) return;
  marker->x = board.originX + 48 * col - 1;
  marker->y = board.originY + 48 * row - 1;
}

}  // namespace

void BombBlastBehaviour(Actor* actor) { Blast(actor, 48, 64); }

void MarbleBlastBehaviour(Actor* actor) { Blast(actor, 64, 80); }

// Angle and radius are drawn once at creation, so a sparkle plays its frames on one fixed spot
// near the spawn point.
void SparkleBehaviour(Actor* actor) {
  EffectState* s = ActorState<EffectState>(actor);
  if (actor->creating) {
    StartParticle(actor, spriteSheet, 101);
    s->angle = 4 * Rnd();
    s->radius = 20 * Rnd();
    return;
  }
  PlaceParticle(actor, s);
  Animate(actor, 0.2f, s->baseFrame + 9);
}

// The radius stays constant while spin advances the angle, so the particle circles its spawn
// point. Animate comes last because it may free the actor.
void SwirlBehaviour(Actor* actor) {
  EffectState* s = ActorState<EffectState>(actor);
  if (actor->creating) {
    StartParticle(actor, spriteSheet, 128);
    s->angle = 4 * Rnd();
    s->radius = 15 * Rnd() + 2;
    s->spin = (Rnd() + 1) * 0.04f;
    return;
  }
  PlaceParticle(actor, s);
  s->angle += frameStep * s->spin;
  Animate(actor, 0.2f, s->baseFrame + 9);
}

void CoinRingBehaviour(Actor* actor) {
  EffectState* s = ActorState<EffectState>(actor);
  if (actor->creating) {
    StartParticle(actor, spriteSheet, ringBaseFrame);
    s->angle = ringAngle;
    s->radius = 15;
    return;
  }
  Ring(actor);
}

void GemRingBehaviour(Actor* actor) {
  EffectState* s = ActorState<EffectState>(actor);
  if (actor->creating) {
    // Frames 1 to 9 of the world's sheet lie just before the gem animation, which BlockFrame
    // starts at 10.
    if (WorldGemsInUse()) StartParticle(actor, worldGemSheet, 1);
    else StartParticle(actor, spriteSheet, 164);
    s->angle = ringAngle;
    s->radius = 15;
    return;
  }
  Ring(actor);
}

void CursorBehaviour(Actor* actor) {
  if (actor->creating) {
    actor->frame = 0;
    actor->image = spriteSheet;
    actor->anchorX = 5;
    actor->anchorY = 5;
  }
  actor->x = (float)cursorX;
  actor->y = (float)cursorY;
  actor->frame += 0.5f * frameStep;
  if (actor->frame >= 16) actor->frame -= 16;
  // While a drag runs, the marble's picture is centred on the pointer; 24 is half a cell.
  if (dragMarble) DrawFrame(nullptr, cursorX - 24, cursorY - 24, spriteSheet, 32);
}

void SpawnSparkles(int count, float x, float y) {
  for (int i = 0; i < count; i++) {
    // The delays 0, 2, 4 and so on stagger the particles. A particle that could not be created is
    // skipped.
    if (Actor* a = NewActorAt(SparkleBehaviour, x, y)) a->delay = (float)(2 * i);
  }
}

void SpawnSwirls(float x, float y) {
  for (int i = 0; i < 16; i++) {
    if (Actor* a = NewActorAt(SwirlBehaviour, x, y)) a->delay = (float)(2 * i);
  }
}

void SpawnGemRing(float x, float y) {
  // Ten particles at 0.2 half turns make one full circle, 36 degrees apart. Each takes its angle
  // from ringAngle in its creation call, so the angle is advanced only after NewActorAt.
  ringAngle = 0;
  for (int i = 0; i < 10; i++) {
    NewActorAt(GemRingBehaviour, x, y);
    ringAngle += 0.2f;
  }
}

void SpawnCoinRing(float x, float y) {
  ringAngle = 0;
  for (int i = 0; i < 10; i++) {
    ringBaseFrame = 110;
    NewActorAt(CoinRingBehaviour, x, y);
    ringAngle += 0.2f;
  }
}

void SpawnBlast(float x, float y) { NewActorAt(MarbleBlastBehaviour, x, y); }

void PlaceTargetMarker(int col, int row) {
  // This check also guards the frame write below, which PlaceMarker's own null check does not
  // cover.
  if (targetMarker == nullptr) return;
  PlaceMarker(targetMarker, col, row);
  targetMarker->frame = IsFixedCell(GetCell(col, row)) ? 83.0f : 82.0f;
}

void PlacePickMarker(int col, int row) { PlaceMarker(pickMarker, col, row); }
