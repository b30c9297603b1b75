// Scenes: registration, switching (also from inside a frame and from inside
// an actor), and the wipe to black with its geometry and its length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "platform/i_system.h"
#include "display/draw.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/shell_support.h"

namespace {

// What happened, in order: "A+" enter, "A." frame, "A-" leave.
std::vector<std::string> calls;
// A frame call of A switches to B when set (with a transition when
// switchWithWipe is set), and notes that it carried on afterwards.
bool switchFromFrame = false;
bool switchWithWipe = false;
int actorsAfterSwitch = -2;

void SceneB(int call);
void UnregisteredScene(int) {}

void SceneA(int call) {
  const char* mark[] = {"A+", "A.", "A-"};
  calls.push_back(mark[call]);
  if (call == SceneFrame && switchFromFrame) {
    switchFromFrame = false;
    if (switchWithWipe) BeginTransition();
    SwitchScene(SceneB);
    actorsAfterSwitch = maxUsedActor;
    calls.push_back("A.after");
  }
}

void SceneB(int call) {
  const char* mark[] = {"B+", "B.", "B-"};
  calls.push_back(mark[call]);
}

void LoadScenes() {
  calls.clear();
  RegisterScene("A", SceneA);
  RegisterScene("B", SceneB);
  SwitchScene(SceneA);
}

// An actor that switches the scene from its behaviour on its first frame.
int switcherRuns = 0, laterActorRuns = 0, switcherDraws = 0;
void SwitcherBehaviour(Actor* actor) {
  if (actor->creating) return;
  ++switcherRuns;
  SwitchScene(SceneB);
}
void SwitcherDraw(Actor*) { ++switcherDraws; }
void LaterBehaviour(Actor* actor) {
  if (!actor->creating) ++laterActorRuns;
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    switchFromFrame = switchWithWipe = false;
    ASSERT_EQ(shell_test::Start(LoadScenes, hz), 0);
    shell_test::FinishStartupFrames();
    calls.clear();
  }
  void TearDown() override { shell_test::Stop(); }
  int hz = 60;
};

class SceneTest100 : public SceneTest {
 protected:
  SceneTest100() { hz = 100; }
};

// Runs frames until B has been entered; answers how many it took.
int FramesUntilBEntered() {
  int n = 0;
  while (n < 200) {
    shell_test::Pass();
    ++n;
    for (const std::string& c : calls)
      if (c == "B+") return n;
  }
  return n;
}

}  // namespace

TEST_F(SceneTest, StartupSwitchEntersAtOnceWithoutLeave) {
  ASSERT_NE(currentScene, nullptr);
  EXPECT_STREQ(currentScene->name, "A");
  shell_test::Pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"A."}));
}

TEST_F(SceneTest, SwitchInsideAFrameLeavesAtOnceClearsActorsAndTheFrameCarriesOn) {
  NewLogicActor(LaterBehaviour);
  NewLogicActor(LaterBehaviour);
  ASSERT_EQ(maxUsedActor, 1);
  switchFromFrame = true;
  shell_test::Pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.", "A-", "B+", "A.after"}));
  EXPECT_EQ(actorsAfterSwitch, -1);
  EXPECT_STREQ(currentScene->name, "B");
  calls.clear();
  shell_test::Pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"B."}));
}

TEST_F(SceneTest, SwitchFromAnActorFreesItAndEndsThePass) {
  switcherRuns = laterActorRuns = switcherDraws = 0;
  Actor* a = NewLogicActor(SwitcherBehaviour);
  ASSERT_NE(a, nullptr);
  a->draw = SwitcherDraw;
  NewLogicActor(LaterBehaviour);
  laterActorRuns = 0;
  shell_test::Pass();
  EXPECT_EQ(switcherRuns, 1);
  EXPECT_EQ(switcherDraws, 0) << "a freed actor is not drawn";
  EXPECT_EQ(laterActorRuns, 0) << "the pass ends with the cleared pool";
  EXPECT_EQ(maxUsedActor, -1);
  EXPECT_STREQ(currentScene->name, "B");
}

TEST_F(SceneTest, WipeLasts34FramesAt60HzAndEntersTheNewSceneOnce) {
  ASSERT_NEAR(frameStep, 1.11, 0.01);
  switchFromFrame = switchWithWipe = true;
  int n = FramesUntilBEntered();
  // The frame that switched is not part of the wipe.
  EXPECT_EQ(n - 1, 34);
  EXPECT_FALSE(transitionActive);
  calls.clear();
  for (int i = 0; i < 5; ++i) shell_test::Pass();
  EXPECT_EQ(calls, (std::vector<std::string>(5, "B.")));
}

TEST_F(SceneTest100, WipeLasts48FramesAt100Hz) {
  ASSERT_NEAR(frameStep, 0.667, 0.01);
  switchFromFrame = switchWithWipe = true;
  EXPECT_EQ(FramesUntilBEntered() - 1, 48);
}

TEST_F(SceneTest, NoSceneRunsDuringTheWipeAndALeaveComesFirst) {
  BeginTransition();
  SwitchScene(SceneB);
  EXPECT_EQ(calls, (std::vector<std::string>{"A-"}));
  EXPECT_EQ(pendingScene, currentScene);
  for (int i = 0; i < 10; ++i) shell_test::Pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"A-"}));
}

TEST_F(SceneTest, SwitchingToTheCurrentSceneWithAWipeRestartsIt) {
  BeginTransition();
  SwitchScene(SceneA);
  for (int i = 0; i < 40; ++i) shell_test::Pass();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "A-");
  EXPECT_EQ(calls[1], "A+");
  EXPECT_EQ(calls[2], "A.");
}

TEST_F(SceneTest, UnknownCallbackChangesNothing) {
  NewLogicActor(LaterBehaviour);
  SwitchScene(UnregisteredScene);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(maxUsedActor, 0);
  EXPECT_STREQ(currentScene->name, "A");
}

TEST_F(SceneTest, WipeWithoutATargetEndsAndTheSceneGoesOn) {
  BeginTransition();
  int n = 0;
  while (transitionActive && n < 100) {
    shell_test::Pass();
    ++n;
  }
  EXPECT_EQ(n, 34);
  EXPECT_TRUE(calls.empty());
  shell_test::Pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"A."}));
}

TEST_F(SceneTest, ButtonHeldAcrossASwitchIsNoClickInTheNewScene) {
  // The start-up switch swallowed the buttons; the first frame ends that.
  shell_test::Pass();
  I_NullPushMessage(MsgLButtonDown, 0);
  shell_test::Pass();
  ASSERT_TRUE(MouseLeftHeld());
  SwitchScene(SceneB);
  shell_test::Pass();
  EXPECT_FALSE(MouseLeftHeld());
  EXPECT_FALSE(MouseLeftClicked());
  I_NullPushMessage(MsgLButtonUp, 0);
  shell_test::Pass();
  EXPECT_FALSE(MouseLeftReleased());
  I_NullPushMessage(MsgLButtonDown, 0);
  shell_test::Pass();
  // The frame has run; its edges are read before the end of the frame, so
  // look at the recorded states instead.
  EXPECT_TRUE(leftDown);
  EXPECT_TRUE(prevLeftDown);
}

TEST_F(SceneTest, WipeDrawsLinePairsInEveryCellAndClosingBars) {
  const int white = 0xFFFF;
  struct Case {
    float progress;
    int b;       // the line offset within each 16-pixel cell
    int edgeX;   // black bars of this width at the left and the right
    int edgeY;   // and of this height at the top and the bottom
  } cases[] = {{0, 0, 0, 0}, {3.5f, 3, 203, 152}, {8, 8, 320, 240}, {12, -1, 320, 240}};
  for (const Case& c : cases) {
    FillRect(0, 0, 640, 480, white);
    transitionActive = -1;
    transitionProgress = c.progress;
    transitionParity = 0;
    DrawTransition();
    EXPECT_EQ(transitionParity, 1);
    EXPECT_EQ(transitionProgress, c.progress) << "advances every second frame only";
    uint16_t* p = LockScreen(0, 0, 640, 480);
    ASSERT_NE(p, nullptr);
    int pitch = ScreenPitch();
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        bool bar = x < c.edgeX || x >= 640 - c.edgeX || y < c.edgeY || y >= 480 - c.edgeY;
        bool line = c.b >= 0 && (x % 16 == c.b || x % 16 == 15 - c.b || y % 16 == c.b ||
                                 y % 16 == 15 - c.b);
        // Away from the screen's edges, where the outlines' other sides
        // and the cut-off last pairs fall, the pattern is exact.
        bool inner = x >= 16 && x < 624 && y >= 16 && y < 464;
        if (!bar && !inner) continue;
        bool black = c.b < 0 || bar || line;
        if ((p[y * pitch + x] == 0) != black) ++wrong;
      }
    }
    UnlockScreen();
    EXPECT_EQ(wrong, 0) << "progress " << c.progress;
  }
  transitionActive = 0;
}

TEST(SceneTable, HoldsAtMost256Scenes) {
  ResetScenes();
  for (int i = 0; i < 256; ++i) ASSERT_NE(RegisterScene("S", SceneB), nullptr) << i;
  EXPECT_EQ(RegisterScene("one too many", SceneA), nullptr);
  ResetScenes();
}
