// Effects, markers and the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/image.h"
#include "data/savegame.h"
#include "data/world.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/play.h"

namespace {

// Spawns effects into the shared actor pool and steps them with RunActors, checking where they
// start, how they move and on which pass they end. SetUp makes one pass equal one time unit, so
// delays and lifetimes can be counted in passes. Living collects the actors that run a given
// behaviour, and its pointers lead into the pool itself, so inUse can still be read once an effect
// has ended. The marker and pointer tests also go through globals such as targetMarker and
// dragMarble, which must be set before the calls that use them.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    play::LoadWorld({{"S#=.....", "........", "........", "........", "........", "........",
                      "........", "........"}});
    ClearActors();
    transitionActive = 0;
    // Animation speeds and delays are per time unit, so the pass counts in these tests hold only
    // for a step of 1.
    frameStep = 1;
    LoadGameGraphics();
    worldGemSheet = nullptr;
    dragMarble = False;
  }
  std::vector<Actor*> Living(ActorCallback behaviour) {
    std::vector<Actor*> found;
    // The scan includes maxUsedActor and keeps slot order. Tests index the result as spawn order,
    // which relies on a pool that was cleared first.
    for (int i = 0; i <= maxUsedActor; i++)
      if (actorPool[i].inUse && actorPool[i].behaviour == behaviour) found.push_back(&actorPool[i]);
    return found;
  }
};

}  // namespace

TEST_F(Effects, SparklesStartTwoUnitsApartAndSitStill) {
  SpawnSparkles(16, 100, 200);
  std::vector<Actor*> sparkles = Living(SparkleBehaviour);
  ASSERT_EQ(sparkles.size(), 16u);
  for (int i = 0; i < 16; i++) {
    EXPECT_FLOAT_EQ(sparkles[i]->delay, 2.0f * i);
    EXPECT_FLOAT_EQ(sparkles[i]->frame, 101);
  }
  RunActors();
  float x = sparkles[0]->x, y = sparkles[0]->y;
  EXPECT_LE(std::hypot(x - 100, y - 200), 20.0f);
  RunActors();
  EXPECT_FLOAT_EQ(sparkles[0]->x, x);
  // 9 frames at 0.2 a time unit: gone after 45.
  for (int i = 0; i < 43; i++) RunActors();
  EXPECT_TRUE(sparkles[0]->inUse);
  RunActors();
  EXPECT_FALSE(sparkles[0]->inUse);
  // The last one waits 30 units and then lives its 45.
  EXPECT_TRUE(sparkles[15]->inUse);
}

TEST_F(Effects, CoinRingParticlesStartOnARadiusOf15) {
  SpawnCoinRing(300, 200);
  std::vector<Actor*> ring = Living(CoinRingBehaviour);
  ASSERT_EQ(ring.size(), 10u);
  RunActors();
  for (int i = 0; i < 10; i++) {
    SCOPED_TRACE(i);
    // Steps of 0.2 pi spread ten particles over a full circle. Sine drives x and cosine y, so
    // particle 5, at angle pi, starts at (300, 185).
    float angle = 0.2f * i * 3.141592654f;
    EXPECT_NEAR(ring[i]->x, 300 + std::sin(angle) * 15, 0.01);
    EXPECT_NEAR(ring[i]->y, 200 + std::cos(angle) * 15, 0.01);
    EXPECT_FLOAT_EQ(ring[i]->frame, 110.5f);
  }
  // The first lies straight below the spawn point.
  EXPECT_NEAR(ring[0]->x, 300, 0.001);
  EXPECT_NEAR(ring[0]->y, 215, 0.001);
  RunActors();
  // The second pass carries the particle 0.7 outward, from 215 to 215.7.
  EXPECT_NEAR(ring[0]->y, 215.7, 0.001);
}

TEST_F(Effects, GemRingUsesTheWorldSheetWhenInUse) {
  SpawnGemRing(10, 10);
  std::vector<Actor*> ring = Living(GemRingBehaviour);
  ASSERT_EQ(ring.size(), 10u);
  EXPECT_EQ(ring[0]->image, spriteSheet);
  EXPECT_FLOAT_EQ(ring[0]->frame, 164);
  ClearActors();
  worldGemSheet = blockSheet;
  CurrentWorld->gemFrameCount = 8;
  SpawnGemRing(10, 10);
  // The earlier pointers refer to slots released by ClearActors, so the ring is collected again.
  ring = Living(GemRingBehaviour);
  EXPECT_EQ(ring[0]->image, worldGemSheet);
  EXPECT_FLOAT_EQ(ring[0]->frame, 1);
  worldGemSheet = nullptr;
  CurrentWorld->gemFrameCount = 0;
}

TEST_F(Effects, BlastsPlayTheirFramesAndEnd) {
  struct Case {
    ActorCallback behaviour;
    float first;
    int frames;  // frames of 0.4 until the end: 16 frames / 0.4
  };
  for (const Case& c : {Case{BombBlastBehaviour, 48, 40}, Case{MarbleBlastBehaviour, 64, 40}}) {
    ClearActors();
    Actor* blast = NewActorAt(c.behaviour, 50, 60);
    ASSERT_NE(blast, nullptr);
    // Frame and anchor are checked before any RunActors, so creating the actor must already have
    // set them.
    EXPECT_FLOAT_EQ(blast->frame, c.first);
    EXPECT_FLOAT_EQ(blast->anchorX, GetSpriteFrame(spriteSheet, (int)c.first)->logicalWidth * 0.5f);
    // 39 passes leave the blast live and the 40th ends it, as 16 / 0.4 = 40.
    for (int i = 0; i < c.frames - 1; i++) RunActors();
    EXPECT_TRUE(blast->inUse);
    RunActors();
    EXPECT_FALSE(blast->inUse);
  }
}

TEST_F(Effects, SwirlsCircleTheSpawnPoint) {
  SpawnSwirls(200, 200);
  std::vector<Actor*> swirls = Living(SwirlBehaviour);
  ASSERT_EQ(swirls.size(), 16u);
  EXPECT_FLOAT_EQ(swirls[15]->delay, 30);
  RunActors();
  // The radius is only known to lie between 2 and 17, so the first pass measures it and the second
  // must keep it while x changes.
  float r1 = std::hypot(swirls[0]->x - 200, swirls[0]->y - 200);
  EXPECT_GE(r1, 2.0f);
  EXPECT_LE(r1, 17.0f);
  float x1 = swirls[0]->x;
  RunActors();
  EXPECT_NEAR(std::hypot(swirls[0]->x - 200, swirls[0]->y - 200), r1, 0.01);
  EXPECT_NE(swirls[0]->x, x1);
}

TEST_F(Effects, MarkersFollowTheirCells) {
  board.gemTotal = 0;
  BuildBoard(&CurrentWorld->cells[0]);
  targetMarker = NewSpriteActor(nullptr, 0, -100, spriteSheet, 82, 0);
  pickMarker = NewSpriteActor(nullptr, 0, -100, spriteSheet, 84, 0);
  PlaceTargetMarker(2, 0);
  // Cells are 48 wide, so column 2 starts at 96, and the marker sits one pixel up and left of the
  // cell.
  EXPECT_FLOAT_EQ(targetMarker->x, board.originX + 96 - 1);
  EXPECT_FLOAT_EQ(targetMarker->y, board.originY - 1);
  EXPECT_FLOAT_EQ(targetMarker->frame, 83);  // fixed floor
  PlaceTargetMarker(1, 0);
  EXPECT_FLOAT_EQ(targetMarker->frame, 82);
  VanishCell(2, 0);
  PlaceTargetMarker(2, 0);
  EXPECT_FLOAT_EQ(targetMarker->frame, 82);  // a hole is not fixed
  // Cell -100 lies about 4800 pixels above the board, which takes the marker out of view with its
  // frame unchanged.
  PlacePickMarker(-100, -100);
  EXPECT_LT(pickMarker->y, -4000);
  EXPECT_FLOAT_EQ(pickMarker->frame, 84);
}

TEST_F(Effects, PointerAnimatesAndCarriesTheMarbleWhileDragging) {
  play::MoveTo(123, 45);
  Actor* pointer = NewActorAt(CursorBehaviour, 0, 0);
  ASSERT_NE(pointer, nullptr);
  EXPECT_FLOAT_EQ(pointer->x, 123);
  EXPECT_FLOAT_EQ(pointer->anchorX, 5);
  EXPECT_FLOAT_EQ(pointer->anchorY, 5);
  EXPECT_FLOAT_EQ(pointer->frame, 0.5f);
  // Creation already advanced the frame to 0.5, so 31 passes bring it to 32 * 0.5 = 16, which
  // wraps to 0.
  for (int i = 0; i < 31; i++) RunActors();
  EXPECT_FLOAT_EQ(pointer->frame, 0);  // 16 frames at 0.5: back to the start
  play::MoveTo(300, 301);
  dragMarble = True;
  RunActors();
  EXPECT_FLOAT_EQ(pointer->y, 301);
  dragMarble = False;
}
