// The actor pool: taking and freeing slots, maxUsedActor, the per-frame
// pass with delays, the creation helpers and anchors.
#include <gtest/gtest.h>

#include <vector>

#include "data/image.h"
#include "display/display.h"
#include "display/draw.h"
#include "platform/i_system.h"
#include "shell/actor.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/null_display.h"

namespace {

std::vector<int> calls;  // slot indices in the order behaviours ran
std::vector<int> draws;

int Index(Actor* a) { return (int)(a - actorPool); }
void Record(Actor* a) { calls.push_back(Index(a)); }
void RecordDraw(Actor* a) { draws.push_back(Index(a)); }
// A creation helper may call the behaviour once with creating set; the check leaves the freeing to
// a later pass.
void FreeSelf(Actor* a) {
  Record(a);
  if (!a->creating) FreeActor(a);
}

struct ActorTest : ::testing::Test {
  void SetUp() override {
    ClearActors();
    calls.clear();
    draws.clear();
    // One unit per pass, so a delay counts down in whole passes.
    frameStep = 1.0f;
    transitionActive = 0;
  }
  void TearDown() override { ClearActors(); }
};

TEST_F(ActorTest, ThePoolHoldsTwoHundredAndFiftySix) {
  for (int i = 0; i < ActorPoolSize; i++) ASSERT_NE(NewActor(nullptr), nullptr);
  EXPECT_EQ(maxUsedActor, 255);
  EXPECT_EQ(NewActor(nullptr), nullptr);
  // NewLogicActor calls its behaviour while creating, so the empty calls list shows that a full
  // pool fails before that call.
  EXPECT_EQ(NewLogicActor(Record), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ActorTest, NewActorTakesTheFirstFreeSlotZeroed) {
  Actor* a = NewActor(Record);
  Actor* b = NewActor(nullptr);
  a->x = 5;
  a->state[7] = 9;
  // Slot 0 is freed while b holds slot 1, so the next actor must reuse slot 0 and show nothing of
  // the 5 and 9 written there.
  FreeActor(a);
  Actor* c = NewActor(nullptr);
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->x, 0);
  EXPECT_EQ(c->state[7], 0);
  EXPECT_EQ(c->behaviour, nullptr);
  EXPECT_EQ(c->inUse, -1);
  EXPECT_EQ(Index(b), 1);
  EXPECT_TRUE(calls.empty());  // NewActor does not call the behaviour
}

TEST_F(ActorTest, MaxUsedActorFollowsItsRules) {
  Actor* a[4];
  for (Actor*& p : a) p = NewActor(nullptr);
  EXPECT_EQ(maxUsedActor, 3);
  FreeActor(a[1]);
  EXPECT_EQ(maxUsedActor, 3);  // below the top: no change
  FreeActor(a[2]);
  EXPECT_EQ(maxUsedActor, 3);
  FreeActor(a[3]);
  EXPECT_EQ(maxUsedActor, 2);  // one down only, though 1 and 2 are free
  EXPECT_EQ(Index(NewActor(nullptr)), 1);
  EXPECT_EQ(maxUsedActor, 2);
  ClearActors();
  EXPECT_EQ(maxUsedActor, -1);
  EXPECT_FALSE(a[0]->inUse);
}

TEST_F(ActorTest, TheCreationCallSeesCreating) {
  // Static, so that the lambda can reach it without a capture.
  static int seen;
  seen = 0;
  Actor* a = NewLogicActor([](Actor* actor) { seen = actor->creating; });
  EXPECT_EQ(seen, -1);
  EXPECT_EQ(a->creating, 0);
  EXPECT_EQ(a->draw, nullptr);
  RunActors();
  EXPECT_EQ(seen, 0);
}

TEST_F(ActorTest, DelayedActorsWaitAndRunAfterwards) {
  Actor* a = NewActor(Record);
  a->draw = RecordDraw;
  // With a step of 1 the first two passes only count down; behaviour and drawing both start in the
  // third.
  a->delay = 2;
  RunActors();
  RunActors();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(draws.empty());
  EXPECT_LE(a->delay, 0);
  RunActors();
  EXPECT_EQ(calls, std::vector<int>{0});
  EXPECT_EQ(draws, std::vector<int>{0});
}

TEST_F(ActorTest, ThePassRunsInSlotOrderAndSkipsWhatIsFreed) {
  Actor* a = NewActor(Record);
  Actor* b = NewActor(FreeSelf);
  Actor* c = NewActor(Record);
  a->draw = b->draw = c->draw = RecordDraw;
  RunActors();
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(draws, (std::vector<int>{0, 2}));  // b freed itself: not drawn
  calls.clear();
  // A running transition holds back the whole pass, so no behaviour is called until the flag is 0
  // again.
  transitionActive = -1;
  RunActors();
  EXPECT_TRUE(calls.empty());
  transitionActive = 0;
  ClearActors();
  RunActors();
  EXPECT_TRUE(calls.empty());  // an old pointer's actor never runs again
}

TEST_F(ActorTest, ActorsMadeDuringThePassRunByTheirSlot) {
  static int spawned;
  spawned = 0;
  NewActor(FreeSelf);  // slot 0 frees itself during the pass
  NewActor([](Actor* a) {
    Record(a);
    // In the first pass slot 0 has already run and freed itself when slot 1 spawns. The walk then
    // reaches the new slot 2 but not the new slot 0, giving 0, 1, 2. In the second pass spawned is
    // no longer 0, so nothing more is made and the leading 0 comes from the new actor.
    if (!spawned++) {
      NewActor(Record);  // takes slot 0, below: runs next frame
      NewActor(Record);  // takes slot 2, above: runs in this pass
    }
  });
  RunActors();
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
  calls.clear();
  RunActors();
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

TEST_F(ActorTest, AnchorModes) {
  Actor* a = NewActor(nullptr);
  struct Case {
    int mode;
    float x, y;
  } cases[] = {{0, 0, 0}, {1, 24, 12}, {2, 24, 0}, {3, 24, 23}, {4, 0, 12}, {5, 47, 12}};
  for (const Case& c : cases) {
    // The -9 marks both axes, so an axis that a mode failed to write would show. For 48 by 24 the
    // centre is 24 and 12, the last column 47 and the last row 23.
    a->anchorX = a->anchorY = -9;
    SetAnchor(a, 48, 24, c.mode);
    EXPECT_EQ(a->anchorX, c.x) << c.mode;
    EXPECT_EQ(a->anchorY, c.y) << c.mode;
  }
  // A width of 10 could not give 47, so that value is left from mode 5.
  SetAnchor(a, 10, 10, 6);
  EXPECT_EQ(a->anchorX, 47);  // other modes leave it
}

struct DrawnActorTest : ActorTest {
  Image* sheet = nullptr;
  void SetUp() override {
    ActorTest::SetUp();
    OpenNullDisplay();
    ASSERT_TRUE(DisplayReady());
    // Frame 0: 48 x 48 white with a red top-left pixel; frame 1: 2 x 1,
    // red then green.
    sheet = NewImage(50, 48, 24);
    for (int i = 0; i < 48 * 48; i++) {
      int x = i % 48, y = i / 48;
      uint8_t* p = sheet->pixels + (y * 50 + x) * 3;
      p[0] = 255, p[1] = (x || y) ? 255 : 0, p[2] = (x || y) ? 255 : 0;
    }
    sheet->pixels[48 * 3] = 255;
    sheet->pixels[49 * 3 + 1] = 255;
    AddSpriteFrame(sheet, 0, 0, 48, 48);
    AddSpriteFrame(sheet, 48, 0, 2, 1);
    CreateImageSurface(sheet);
    ASSERT_NE(sheet->surface, nullptr);
    // Black everywhere, so a pixel that no actor drew reads 0.
    FillRect(0, 0, 640, 480, 0);
  }
  void TearDown() override {
    FreeAllImages();
    ActorTest::TearDown();
  }
  uint16_t Pixel(int x, int y) {
    uint16_t* p = LockScreen(x, y, 1, 1);
    // Read before the unlock, as the pointer holds only while locked; 0xDEAD equals no colour the
    // tests expect, so a failed lock fails them.
    uint16_t v = p ? *p : 0xDEAD;
    UnlockScreen();
    return v;
  }
};

TEST_F(DrawnActorTest, CentredSpriteDrawsFromItsAnchor) {
  // Anchor mode 1 centres the 48-pixel frame: 100 - 24 = 76 and 80 - 24 = 56, where the red corner
  // lands.
  Actor* a = NewSpriteActor(nullptr, 100, 80, sheet, 0, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->anchorX, 24);
  EXPECT_EQ(a->draw, DrawActorKeyed);
  RunActors();
  EXPECT_EQ(Pixel(76, 56), 0xF800);  // the red corner at (x - 24, y - 24)
  EXPECT_EQ(Pixel(75, 56), 0);
  EXPECT_EQ(Pixel(77, 57), 0xFFFF);
  Actor* b = NewOpaqueSpriteActor(nullptr, 0, 0, sheet, 0, 0);
  EXPECT_EQ(b->draw, DrawActorOpaque);
}

TEST_F(DrawnActorTest, PositionsTruncateTowardZero) {
  Actor* a = NewSpriteActor(nullptr, -0.5f, 10.9f, sheet, 1.9f, 0);
  RunActors();
  // Truncated to (0, 10) with frame 1: red at 0. Rounding down would put
  // the green pixel at 0.
  EXPECT_EQ(Pixel(0, 10), 0xF800);
  EXPECT_EQ(Pixel(1, 10), 0x07E0);
  (void)a;
}

TEST_F(DrawnActorTest, TheCreationCallChoosesTheFrameForTheAnchor) {
  // The frame is passed as 0, but the anchor comes from the frame set in the creation call; from
  // frame 0, mode 5 would give 47 and 24.
  Actor* a = NewSpriteActor([](Actor* actor) {
    if (actor->creating) actor->frame = 1;
  }, 50, 50, sheet, 0, 5);
  EXPECT_EQ(a->anchorX, 1);  // frame 1 is 2 wide: right column at 1
  EXPECT_EQ(a->anchorY, 0.5f);
}

TEST_F(DrawnActorTest, TheActorsClipRectangleCuts) {
  Actor* a = NewSpriteActor(nullptr, 10, 10, sheet, 0, 0);
  // Unclipped, the sprite would cover columns 10 to 57; the rectangle keeps 19 and 31 black.
  a->clipLeft = 20, a->clipTop = 10, a->clipRight = 30, a->clipBottom = 30;
  RunActors();
  EXPECT_EQ(Pixel(19, 20), 0);
  EXPECT_EQ(Pixel(20, 20), 0xFFFF);
  EXPECT_EQ(Pixel(31, 20), 0);
}

}  // namespace
