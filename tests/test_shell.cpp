// The shell on the null platform: the start-up frames and the measured time
// factor, the start-up log, the main loop's handling of activation and quit,
// Shutdown once per run, the fatal-error path and a failed window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "audio/sound.h"
#include "display/display.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/draw.h"
#include "frontend/editor.h"
#include "platform/i_video.h"
#include "platform/i_sound.h"
#include "platform/i_system.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/shell_support.h"

namespace {

// A scene that counts its calls.
int enters = 0, frames = 0, leaves = 0;
// Frame calls made while the start-up frames or a wipe are running would show up in these
// counters, so the tests can tell a drawn frame from a scene frame. Other call values are ignored.
void CountingScene(int call) {
  if (call == SceneEnter) ++enters;
  if (call == SceneFrame) ++frames;
  if (call == SceneLeave) ++leaves;
}

// Requests the end in its first frame, like the game's "Quit" scene.
int quitFrames = 0;
// The request is made from inside the frame call, so the frame that asks still finishes, and the
// main loop acts on the request afterwards.
void QuittingScene(int call) {
  if (call == SceneFrame) {
    ++quitFrames;
    RequestQuit();
  }
}

// Passed to shell_test::Start as the loader. The counters are zeroed before SwitchScene because
// that switch enters the scene at once, and a later reset would wipe out the first enter.
void LoadCountingScene() {
  enters = frames = leaves = 0;
  quitFrames = 0;
  RegisterScene("Counting", CountingScene);
  RegisterScene("Quit", QuittingScene);
  SwitchScene(CountingScene);
}

// The level editor without its pictures (its frames run on the null
// display without them), over a world made in memory whose first level is
// an open board: the editor's solver works on it for far longer than a
// frame.
void EditorWithoutPictures(int call) {
  // Only the enter call is held back. Frame and leave calls still reach the real editor, so its
  // solver and its clean-up run as they do in the game.
  if (call != SceneEnter) ConstructionKitScene(call);
}
void LoadEditorOnAnOpenBoard() {
  // Both lists are emptied first, so the world added below becomes entry 0, the one that
  // WorldList.selected = 0 picks.
  FreeGames();
  Clear(&GameList);
  FreeWorlds();
  Clear(&WorldList);
  // calloc leaves the fields not set below at zero or null. The name and path are heap copies
  // because the world is freed later by the shell, which string literals would not survive.
  World* world = (World*)std::calloc(1, sizeof(World));
  world->name = strdup("Workshop");
  world->path = strdup("shell_test_world.wld");
  world->number = 501;
  // The cells of all the levels get -1 first; the next loop then overwrites just the 64 of level
  // 0.
  for (int32_t& cell : world->cells) cell = -1;
  const char* rows[] = {"S#######", "########", "########", "########",
                        "###X####", "########", "#######X", "######XE"};
  // Cell i lies in row i / 8, column i % 8. For example i = 35 is row 4, column 3, an X, and i =
  // 63 is the E in the last corner.
  for (int i = 0; i < 64; i++) world->cells[i] = CellFromSymbol(rows[i / 8][i % 8]);
  world->levelCount = 1;
  NamedEntry* entry = Add(&WorldList, "Workshop");
  entry->data = world;
  entry->value = world->number;
  WorldList.selected = 0;
  SelectGame(NewGame("Builder"));
  RegisterScene("ConstructionKit", EditorWithoutPictures);
  SwitchScene(EditorWithoutPictures);
}

// gtest calls TearDown even after a failed ASSERT, so a shell left running is stopped before the
// next test starts one. Some tests stop it themselves too, so Stop has to bear a second call.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_test::UseScratchFolder(); }
  void TearDown() override { shell_test::Stop(); }
};

}  // namespace

// The factor is the measured milliseconds times 1/750, so 750 ms over the 50 flips (15 ms a flip)
// would give exactly 1. At 60 Hz, 833 ms gives about 1.11. Results outside 0.2 to 1.5 are pulled
// to the nearer limit: 1000 Hz gives 50 ms and 0.067, which becomes 0.2.
TEST_F(ShellTest, FrameStepIsMeasuredFromTheRefreshRateAndClamped) {
  struct Case {
    int hz;
    float expected;
  } cases[] = {
      {60, 833 * 0.0013333333f},  // 50 flips of 16.67 ms
      {75, 667 * 0.0013333333f},  // ticks 26 to 693
      {100, 500 * 0.0013333333f},
      {400, 0.2f},   // 125 ms would give 0.167
      {40, 1.5f},    // 1250 ms would give 1.67
      {1000, 0.2f},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(shell_test::Start(LoadCountingScene, c.hz), 0);
    // From the second case on this also shows that a new start puts the factor back to 0.7 instead
    // of keeping the previous measurement.
    EXPECT_FLOAT_EQ(frameStep, 0.7f) << "not measured before the start-up frames";
    shell_test::FinishStartupFrames();
    // One millisecond is worth 0.00133, far more than the tolerance, so a measurement that starts
    // or ends a single tick off fails here.
    EXPECT_NEAR(frameStep, c.expected, 1e-5) << c.hz << " Hz";
    shell_test::Stop();
  }
}

// The counter runs from 52 through 0 to -1, which makes 53 frames with one flip each. At -1 it
// stays, and from then on each pass runs one scene frame and one flip.
TEST_F(ShellTest, FiftyThreeStartupFramesRunNoSceneThenGameFramesFollow) {
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  EXPECT_EQ(enters, 1) << "the start-up switch enters the first scene at once";
  EXPECT_EQ(startupFrames, 52);
  int passes = 0;
  while (startupFrames >= 0) {
    // ASSERT rather than EXPECT: if the loop ended early the counter would stop falling and this
    // while would not finish.
    ASSERT_TRUE(shell_test::Pass());
    ++passes;
  }
  // Two passes handled the activation and focus messages of the new window.
  EXPECT_EQ(I_NullFlipCount(), 53);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(startupFrames, -1);
  ASSERT_TRUE(shell_test::Pass());
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(I_NullFlipCount(), 54);
  ASSERT_TRUE(shell_test::Pass());
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(startupFrames, -1);
}

TEST_F(ShellTest, StartupFramesClearBothBuffers) {
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  // Both buffers start with something in them.
  FillRect(0, 0, 640, 480, 0xFFFF);
  // The flip between the two fills swaps the buffers, so the second fill reaches the other one and
  // both are white before the start-up frames begin.
  FlipScreen();
  FillRect(0, 0, 640, 480, 0xFFFF);
  shell_test::FinishStartupFrames();
  uint16_t* p = LockScreen(0, 0, 640, 480);
  ASSERT_NE(p, nullptr);
  bool black = true;
  // Rows are stepped by ScreenPitch, counted here in 16-bit pixels, since a row in memory may be
  // longer than the 640 visible ones.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) black = black && p[y * ScreenPitch() + x] == 0;
  UnlockScreen();
  EXPECT_TRUE(black);
  // The locked pixels above show one buffer; the screenshot covers the front one.
  ASSERT_TRUE(I_SaveScreenshot("shell_test_front.ppm"));
  std::string ppm = shell_test::ReadFile("shell_test_front.ppm");
  std::string header = "P6\n640 480\n255\n";
  // The header is 15 bytes and the picture 921600, so the file must be 921615 bytes long. The size
  // is checked first because the search for a non-zero byte below would also succeed on a file cut
  // short.
  ASSERT_EQ(ppm.size(), header.size() + 640 * 480 * 3);
  EXPECT_EQ(ppm.substr(0, header.size()), header);
  EXPECT_EQ(ppm.find_first_not_of('\0', header.size()), std::string::npos);
}

TEST_F(ShellTest, StartupLogHasTheDisplayLinesAndTheSoundState) {
  // Removed first, so a log left by an earlier run cannot pass for this one.
  std::remove("Log.txt");
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  std::string expected =
      "DD Create: Ok\n"
      "DD Set Cooperative Level: Ok\n"
      "DD Set Display Mode: Ok\n"
      "DD Create Primary Surface: Ok\n"
      "DD Create Back Surface: Ok\n"
      "Pixel Format R Mask:     f800\n"
      "Pixel Format G Mask:      7e0\n"
      "Pixel Format B Mask:       1f\n"
      "Screen Width: 640\n"
      "Screen Height: 480\n"
      "Screen Depth: 16\n"
      "Sound Is Enabled\n";
  EXPECT_EQ(shell_test::ReadFile("Log.txt"), expected);
  // Nothing else is ever written to it.
  shell_test::FinishStartupFrames();
  // The log is read again after Stop, so a line written while shutting down would be noticed as
  // well.
  shell_test::Stop();
  EXPECT_EQ(shell_test::ReadFile("Log.txt"), expected);
}

TEST_F(ShellTest, SilentRunLogsThatSoundIsNotEnabled) {
  // The refusal has to be in place before Start, because the sound is opened and its state logged
  // during start-up.
  I_NullSoundRefuse(3);
  std::remove("Log.txt");
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  std::string log = shell_test::ReadFile("Log.txt");
  EXPECT_NE(log.find("Screen Depth: 16\nSound Is Not Enabled\n"), std::string::npos) << log;
  // The refusals and the channel count outlast this test, so they are put back by hand for the
  // tests that follow in the same process.
  I_NullSoundRefuse(0);
  mixChannels = 32;
}

TEST_F(ShellTest, KeyPressedDuringStartupIsSeenByTheFirstGameFrame) {
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  // Ten passes put the key press in the middle of the start-up frames, well before the first scene
  // frame.
  for (int i = 0; i < 10; ++i) shell_test::Pass();
  I_NullPushMessage(MsgKeyDown, 32);
  while (startupFrames >= 0) shell_test::Pass();
  // The state is still KeyHit after all the remaining start-up frames, since the key update that
  // ages it to KeyHeld comes after a game frame. An update during start-up would lose the press
  // for the scene.
  EXPECT_EQ(keyState[32], KeyHit);
  EXPECT_TRUE(KeyPressed(32));
  shell_test::Pass();  // the first game frame; its key update follows it
  EXPECT_EQ(keyState[32], KeyHeld);
}

TEST_F(ShellTest, InactiveProgramRunsNoFrames) {
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  shell_test::FinishStartupFrames();
  shell_test::Pass();
  ASSERT_EQ(frames, 1);
  I_NullPushMessage(MsgKillFocus, 0);
  I_NullPushMessage(MsgActivateApp, 0);
  // Taken before the messages are handled, so a flip in any of the 20 passes below would be
  // counted.
  int flips = I_NullFlipCount();
  for (int i = 0; i < 20; ++i) shell_test::Pass();
  EXPECT_EQ(appActive, 0);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(I_NullFlipCount(), flips);
  I_NullPushMessage(MsgActivateApp, 1);
  I_NullPushMessage(MsgSetFocus, 0);
  shell_test::Pass();  // the activation
  shell_test::Pass();  // the focus, then a frame
  EXPECT_EQ(frames, 2);
}

// The wipe is asked for before the switch. The old scene is left at once, but the new one gets no
// frame until the wipe is over.
TEST_F(ShellTest, QuitRequestShutsDownAndEndsWithExitCodeZeroAfterThatFrame) {
  // ReadFile gives an empty string for a missing file, so with the old save gone, content at the
  // end proves that this run wrote it.
  std::remove("shell_test_Games.bin");
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  shell_test::FinishStartupFrames();
  shell_test::Pass();
  BeginTransition();
  SwitchScene(QuittingScene);
  EXPECT_EQ(leaves, 1);
  int passes = 0;
  while (shell_test::Pass()) ++passes;
  EXPECT_EQ(shell_test::ExitCode(), 0);
  EXPECT_EQ(quitFrames, 1) << "the quit scene's first frame ends the program";
  // The quit frame's own pass still returns true and is counted; the pass after it returns false
  // and is not, hence 34 + 1 = 35.
  EXPECT_EQ(passes, 35) << "34 frames of wipe at 60 Hz, then the quit frame";
  EXPECT_EQ(ShutdownCount(), 1);
  EXPECT_FALSE(DisplayReady());
  EXPECT_NE(shell_test::ReadFile("shell_test_Games.bin"), "") << "the save file is written";
}

TEST_F(ShellTest, ShutdownRunsOnceFromAllItsCallers) {
  std::remove("shell_test_Games.bin");
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  shell_test::FinishStartupFrames();
  RequestQuit();
  shell_test::Pass();
  EXPECT_EQ(ShutdownCount(), 1);
  ASSERT_NE(shell_test::ReadFile("shell_test_Games.bin"), "");
  // With the first save deleted, a second run of the saving code would show itself by making the
  // file again.
  std::remove("shell_test_Games.bin");
  // The window's destruction and a fatal error after it do no second save.
  WindowProc(MsgDestroy, 0);
  std::strcpy(errorText, "late");
  // A fatal error after the shutdown leaves the exit code of the quit alone: it is still 0 at the
  // end.
  FatalError();
  Shutdown();
  EXPECT_EQ(ShutdownCount(), 1);
  EXPECT_EQ(shell_test::ReadFile("shell_test_Games.bin"), "");
  EXPECT_FALSE(shell_test::Pass());
  EXPECT_EQ(shell_test::ExitCode(), 0);
}

TEST_F(ShellTest, ClosingTheWindowSavesClosesTheSoundAndExitsZero) {
  std::remove("shell_test_Games.bin");
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  shell_test::FinishStartupFrames();
  shell_test::Pass();
  // Cleared so that the close line found below must come from this shutdown and not from start-up.
  I_NullSoundClearLog();
  I_NullPushMessage(MsgDestroy, 0);
  // The pass that takes the destroy message returns false itself, without going on to a frame.
  EXPECT_FALSE(shell_test::Pass());
  EXPECT_EQ(shell_test::ExitCode(), 0);
  EXPECT_EQ(ShutdownCount(), 1);
  EXPECT_EQ(frames, 1) << "no frame runs after the destruction";
  EXPECT_NE(shell_test::ReadFile("shell_test_Games.bin"), "");
  EXPECT_NE(std::string(I_NullSoundLog()).find("close\n"), std::string::npos);
}

TEST_F(ShellTest, ClosingTheWindowWhileTheEditorsSolverWorksStopsIt) {
  ASSERT_EQ(shell_test::Start(LoadEditorOnAnOpenBoard), 0);
  shell_test::FinishStartupFrames();
  // Without a current world here, the null check at the end would prove nothing.
  ASSERT_NE(CurrentWorld, nullptr);
  // F5 asks the solver; the frames go on while it works.
  I_NullPushMessage(MsgKeyDown, 116);
  shell_test::Pass();
  I_NullPushMessage(MsgKeyUp, 116);
  shell_test::Pass();
  // An ASSERT because the test is about a solver still at work. Had it finished already, closing
  // the window would have no thread to stop.
  ASSERT_STREQ(solveText, "solving...");
  // The window closes: the solver's thread is stopped and joined before
  // the worlds and the slots are freed, and its question is forgotten.
  I_NullPushMessage(MsgDestroy, 0);
  EXPECT_FALSE(shell_test::Pass());
  EXPECT_EQ(shell_test::ExitCode(), 0);
  EXPECT_EQ(ShutdownCount(), 1);
  EXPECT_STREQ(solveText, "");
  EXPECT_EQ(CurrentWorld, nullptr);
}

TEST_F(ShellTest, FatalErrorShowsTheMessageAndEndsWithAFailureCode) {
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  shell_test::FinishStartupFrames();
  // FatalError takes no argument: the caller fills errorText first, and the box shows it after
  // "Error: ".
  std::strcpy(errorText, "Couldn't open file 'Graphics/Title.gfx'");
  FatalError();
  EXPECT_EQ(std::string(I_NullLastMessageBox()), "Error: Couldn't open file 'Graphics/Title.gfx'");
  EXPECT_EQ(ShutdownCount(), 1);
  EXPECT_FALSE(DisplayReady());
  // Drawing after the display went away does nothing.
  EXPECT_EQ(FillRect(0, 0, 10, 10, 0), 0);
  EXPECT_FALSE(shell_test::Pass());
  EXPECT_NE(shell_test::ExitCode(), 0);
}

// Calls GameMain directly because no loop is ever reached, so there is nothing to step through
// with Pass. The refusal is set after I_NullReset so that the reset cannot undo it.
TEST_F(ShellTest, WindowThatCannotBeMadeEndsWithAFailureCode) {
  I_SelectBackend(PlatformNull);
  I_NullReset();
  I_NullRefuseWindow(true);
  std::remove("Log.txt");
  ShellOptions options;
  options.backend = PlatformNull;
  options.windowed = false;
  testing::internal::CaptureStderr();
  int rc = GameMain(options);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(rc, 0);
  EXPECT_NE(err.find("window"), std::string::npos) << err;
  EXPECT_EQ(shell_test::ReadFile("Log.txt"), "") << "no log is written";
  I_NullRefuseWindow(false);
}

TEST_F(ShellTest, FocusMessagesGoToTheDebugOutput) {
  ASSERT_EQ(shell_test::Start(LoadCountingScene), 0);
  testing::internal::CaptureStderr();
  // Calling WindowProc directly handles each message at once, without a pass, so nothing else gets
  // a chance to write to the captured stream.
  WindowProc(MsgKillFocus, 0);
  WindowProc(MsgSetFocus, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "LOST FOCUS\nHAS FOCUS\n");
}

// Needs just the platform layer, no running shell, so it does without the fixture. Names are
// stored on disk in UTF-8 and handed to the game in Latin-1.
TEST(ShellFiles, DirectorySearchMatchesWithoutRegardToCaseInLatin1) {
  shell_test::UseScratchFolder();
  std::string dir = "shell_test_listing";
  std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/Sub.wld").c_str());
  // The literal is split after \xa7 because the "a" of "ais" is a hex digit and would be read as
  // part of the escape.
  const char* names[] = {"Alpha.wld", "beta.WLD", "Gamma.wldx", "Fran\xc3\xa7" "ais.txt",
                         "x.wl", "a1.wld", "ab1.wld"};
  for (const char* n : names) {
    std::FILE* f = std::fopen((dir + "/" + n).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  I_SelectBackend(PlatformNull);
  // Walks the search from first to last and joins the names, a folder marked with a slash, so that
  // one string comparison checks names, order and kind.
  auto list = [&](const std::string& pattern) {
    std::string out;
    FileEntry e;
    for (bool ok = ListFirstFile((dir + "/" + pattern).c_str(), &e); ok; ok = ListNextFile(&e)) {
      out += e.name;
      out += e.isDirectory ? "/ " : " ";
    }
    return out;
  };
  // The order ignores case too, so "Alpha" sorts after "ab1". The pattern must cover the whole
  // name: "Gamma.wldx" has a letter too many and "x.wl" one too few.
  EXPECT_EQ(list("*.wld"), "a1.wld ab1.wld Alpha.wld beta.WLD Sub.wld/ ");
  // A question mark stands for exactly one character, which leaves out "ab1.wld".
  EXPECT_EQ(list("a?.wld"), "a1.wld ");
  EXPECT_EQ(list("A*1.WLD"), "a1.wld ab1.wld ");
  // The two UTF-8 bytes C3 A7 come back as the single Latin-1 byte E7.
  EXPECT_EQ(list("*.txt"), "Fran\xe7" "ais.txt ");
  EXPECT_EQ(list("FRAN\xc7*"), "Fran\xe7" "ais.txt ") << "accented capitals match too";
  EXPECT_EQ(list("*.none"), "");
  EXPECT_EQ(list("../no_such_folder/*"), "");
  // The Latin-1 name opens the UTF-8 file.
  std::FILE* f = I_OpenFile((dir + "/Fran\xe7" "ais.txt").c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) std::fclose(f);
}

TEST(ShellFiles, ReplacementReplacesTheFileAndKeepsTheOldOneOnFailure) {
  shell_test::UseScratchFolder();
  const char* path = "shell_test_commit.bin";
  std::FILE* f = std::fopen(path, "wb");
  std::fputs("old", f);
  std::fclose(f);
  f = I_OpenReplacement(path);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(I_WriteFile(f, "new", 3));
  EXPECT_TRUE(I_CommitReplacement(f));
  EXPECT_EQ(shell_test::ReadFile(path), "new");
  // A target that cannot be replaced (a folder of that name) keeps the old.
  std::system("rm -rf shell_test_commit_dir && mkdir -p shell_test_commit_dir/x");
  // Opening succeeds even though the target is a folder; the failure shows when the commit tries
  // to put the new file in its place. The folder holds x, so it is not empty and cannot simply be
  // replaced.
  f = I_OpenReplacement("shell_test_commit_dir");
  ASSERT_NE(f, nullptr);
  I_WriteFile(f, "newer", 5);
  EXPECT_FALSE(I_CommitReplacement(f));
  EXPECT_NE(std::string(I_FileError()).find("replacing shell_test_commit_dir"), std::string::npos)
      << I_FileError();
  EXPECT_TRUE(std::filesystem::is_directory("shell_test_commit_dir/x"));
  EXPECT_TRUE(I_RemoveFile(path));
  // The second removal finds no file and reports failure.
  EXPECT_FALSE(I_RemoveFile(path));
}
