// The soak: the whole game on the null platform, with its real data, driven
// frame after frame by seeded random input: pointer moves, clicks, drags,
// right clicks, keys and typed text, M, Escape, Space and F1, steered now
// and then through the title, the menu, a level, the level editor (its
// buttons, its board, its name field) and the quit requester, and started
// again after every quit. Run under the sanitizers, any fault ends it.
//
// VANTREL_SOAK_FRAMES (default 30000) or VANTREL_SOAK_SECONDS set the
// length, VANTREL_SOAK_SEED the seed; with VANTREL_SOAK_REPORT=N a line of
// figures goes to standard output every N frames (scripts/soak.sh samples
// the memory beside it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/text.h"
#include "data/image.h"
#include "frontend/tips.h"
#include "frontend/widgets.h"
#include "game/board.h"
#include "platform/i_system.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/shell_support.h"

namespace fs = std::filesystem;

namespace {

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// The game's folder for the soak, made the working folder while it lives:
// the built pictures, sounds and languages linked, the worlds copied (the
// editor's Save writes them).
struct SoakFolder {
  std::string root;
  std::string previous;
  SoakFolder() {
    char pattern[] = "/tmp/vantrel-soak-XXXXXX";
    char here[4096];
    if (!mkdtemp(pattern) || !getcwd(here, sizeof here)) return;
    previous = here;
    fs::path game = VANTREL_GAME_DIR;
    for (const char* folder : {"Graphics", "Languages", "Sounds"})
      fs::create_directory_symlink(game / folder, fs::path(pattern) / folder);
    fs::create_directories(fs::path(pattern) / "Worlds");
    for (const auto& entry : fs::directory_iterator(game / "Worlds")) {
      fs::path to = fs::path(pattern) / "Worlds" / entry.path().filename();
      if (entry.path().extension() == ".wld")
        fs::copy_file(entry.path(), to);
      else
        fs::create_symlink(entry.path(), to);
    }
    if (chdir(pattern) == 0) root = pattern;
  }
  ~SoakFolder() {
    if (root.empty()) return;
    if (chdir(previous.c_str()) == 0) fs::remove_all(root);
  }
};

struct Soak {
  std::mt19937 random;
  bool running = false;
  long frames = 0;
  int quits = 0;
  int runs = 0;
  // Frames spent in each scene.
  std::map<std::string, long> visits;
  // The goal of this visit to the menu (0 to 2: quit; 3 to 5: play in the
  // world made with the editor; else play), reached after menuWait frames.
  int menuGoal = 0;
  long menuWait = 0;
  // How often each scene was entered.
  std::map<std::string, long> entries;
  // Frames since the scene last changed.
  long inScene = 0;
  std::string lastScene;
  // The left button is held for a drag until this frame.
  long dragUntil = -1;
  int dragToX = 0, dragToY = 0;

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

  std::string Scene() {
    if (!currentScene) return "none";
    return transitionActive ? std::string("wipe") : std::string(currentScene->name);
  }

  bool Start() {
    running = shell_test::StartWholeGame() == 0;
    runs++;
    return running;
  }

  void Pass() {
    int code = 0;
    if (!RunLoopOnce(&code)) {
      running = false;
      EXPECT_EQ(code, 0) << "the game ended with an error: " << errorText;
      quits++;
    }
    if (startupFrames < 0) frames++;
  }

  // A key goes down for a frame (one pressed and let go between two
  // frames is never seen), and comes up before the next.
  void Key(int code, int typed = 0) {
    if (typed) I_NullSetKeyChar(code, typed);
    I_NullPushMessage(MsgKeyDown, code);
    Pass();
    I_NullPushMessage(MsgKeyUp, code);
  }

  void Click(int x, int y, bool right = false) {
    I_NullSetCursor(x, y);
    Pass();
    I_NullPushMessage(right ? MsgRButtonDown : MsgLButtonDown, 0);
    Pass();
    I_NullPushMessage(right ? MsgRButtonUp : MsgLButtonUp, 0);
  }

  // The index in the world list of a world made with the editor, or -1.
  int EditorWorld() {
    for (int i = 0; i < WorldList.count; i++) {
      World* world = (World*)WorldList.entries[i].data;
      if (world && world->number > 500) return i;
    }
    return -1;
  }

  // Steering, now and then, so that every scene is reached.
  void Steer(const std::string& scene) {
    if (scene == "Progress" && inScene == 1) {
      // Each visit to the menu has a goal, reached after a while of random
      // input: to quit, or to play, often in the world made with the editor.
      menuGoal = Uniform(0, 9);
      menuWait = Uniform(50, 400);
    }
    // Tried again every 60 frames while the menu stays: random input may
    // have left a name being typed or a requester open that takes the
    // first try.
    if (scene == "Progress" && inScene >= menuWait && (inScene - menuWait) % 60 == 0) {
      if (menuGoal < 3) {
        // Escape asks to quit; "Yes!" hangs below the box's right end. The
        // requester sees the pointer on it a frame before the press.
        if (!RequesterOpen()) Key(27);
        int x, y, w, h;
        if (RequesterRect(&x, &y, &w, &h)) {
          Image* font = FindImage("Graphics/Fonts.gfx");
          int c = font ? StringWidth(GetText(TextYes), font, 0, -1) : 0;
          I_NullSetCursor(x + w - c - 20 + (c + 10) / 2, y + h - 1 + 11);
          Pass();
          Click(x + w - c - 20 + (c + 10) / 2, y + h - 1 + 11);
        }
        return;
      }
      int made = EditorWorld();
      if (made >= 0 && menuGoal < 6) {
        SetListScroll(&worldListBox, made * 48);
        Click(450, 60 + 48 * made - worldListBox.scroll + 24);
      }
      Click(560, 462);
    } else if (scene == "Title" && inScene > 100 && Chance(0.05)) {
      Click(Uniform(0, 639), Uniform(0, 479));
    } else if (scene == "Game") {
      if (CurrentWorld && CurrentWorld->number > 500 && inScene > 100 && Chance(0.005)) Key(112);
      if (inScene > 200 && Chance(0.01)) Key(27);
    } else if (scene == "ConstructionKit") {
      // Its buttons: scrolls, shuffle, clear, save, solve (whose thread
      // the next change of a cell, the scene's end or a quit stops); the
      // name field; Exit.
      static const int buttons[] = {176, 192, 208, 224, 248, 272, 288, 308};
      if (Chance(0.05)) Click(Uniform(32, 131), buttons[Uniform(0, 7)]);
      if (Chance(0.01)) Click(Uniform(102, 201), Uniform(24, 37));  // the name
      if (Chance(0.02)) Click(Uniform(32, 159), Uniform(40, 167));  // a level
      if (inScene > 300 && Chance(0.01)) Click(Uniform(32, 131), Uniform(328, 341));  // Exit
    }
  }

  // One frame of random input.
  void RandomInput() {
    int action = Uniform(0, 99);
    if (dragUntil >= 0) {
      // A drag: the pointer walks to its end with the button held.
      int x = 0, y = 0;
      I_GetCursorPos(&x, &y);
      I_NullSetCursor(x + (dragToX - x) / 2, y + (dragToY - y) / 2);
      if (frames >= dragUntil) {
        I_NullSetCursor(dragToX, dragToY);
        I_NullPushMessage(MsgLButtonUp, 0);
        dragUntil = -1;
      }
      return;
    }
    if (action < 35) {
      I_NullSetCursor(Uniform(0, 639), Uniform(0, 479));
    } else if (action < 45) {
      Click(Uniform(0, 639), Uniform(0, 479));
    } else if (action < 50) {
      // Onto the board and its cells, where a drag moves the marble or a
      // block.
      I_NullSetCursor(Uniform(200, 600), Uniform(40, 440));
      I_NullPushMessage(MsgLButtonDown, 0);
      dragToX = Uniform(200, 600);
      dragToY = Uniform(40, 440);
      dragUntil = frames + Uniform(1, 20);
    } else if (action < 55) {
      Click(Uniform(0, 639), Uniform(0, 479), true);
    } else if (action < 60) {
      // Keys the game knows, and any other.
      static const int keys[] = {27, 77, 112, 113, 32, 13, 8};
      int pick = Uniform(0, 9);
      if (pick < 7)
        Key(keys[pick]);
      else
        Key(Uniform(1, 255));
    } else if (action < 64) {
      // Typed text, Latin-1 included, for the name fields.
      int letter = Uniform(0, 25);
      Key('A' + letter, Chance(0.2) ? Uniform(160, 255) : 'a' + letter);
    }
  }

  // Runs until the given number of frames, or seconds when above zero.
  void Run(long frameCount, long seconds, long report) {
    auto begin = std::chrono::steady_clock::now();
    auto timeUp = [&] {
      if (seconds > 0)
        return std::chrono::steady_clock::now() - begin >= std::chrono::seconds(seconds);
      return frames >= frameCount;
    };
    long nextReport = report;
    while (!timeUp()) {
      if (!running && !Start()) {
        ADD_FAILURE() << "the game did not start again";
        return;
      }
      if (startupFrames >= 0) {
        Pass();
        continue;
      }
      std::string scene = Scene();
      visits[scene]++;
      if (scene != lastScene) {
        lastScene = scene;
        inScene = 0;
        entries[scene]++;
      }
      inScene++;
      Steer(scene);
      if (running) RandomInput();
      if (running) Pass();
      if (report > 0 && frames >= nextReport) {
        nextReport += report;
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("soak: %ld frames, %.0f s, %d runs, %d quits, scene %s\n", frames, elapsed, runs,
                    quits, scene.c_str());
        std::fflush(stdout);
      }
    }
  }
};

}  // namespace

TEST(Soak, RandomInputThroughEverySceneForTensOfThousandsOfFrames) {
  ASSERT_TRUE(fs::exists(fs::path(VANTREL_GAME_DIR) / "Worlds" / "Workshop.wld"))
      << "the game's data is built with the game";
  SoakFolder folder;
  ASSERT_FALSE(folder.root.empty());
  I_SelectBackend(PlatformNull);
  I_NullSetQuiet(true);

  Soak soak;
  soak.random.seed((unsigned)EnvNumber("VANTREL_SOAK_SEED", 1));
  long frames = EnvNumber("VANTREL_SOAK_FRAMES", 30000);
  long seconds = EnvNumber("VANTREL_SOAK_SECONDS", 0);
  soak.Run(frames, seconds, EnvNumber("VANTREL_SOAK_REPORT", 0));
  int answered = soak.quits;
  // The last run ends as closing the window ends it.
  if (soak.running) {
    I_NullPushMessage(MsgDestroy, 0);
    while (soak.running) soak.Pass();
  }
  I_NullSetQuiet(false);

  std::string seen;
  for (const auto& [scene, count] : soak.visits)
    seen += scene + " " + std::to_string(count) + " (" + std::to_string(soak.entries[scene]) + "x), ";
  std::printf("soak: %ld frames in %d runs, %d quits; frames per scene: %s\n", soak.frames,
              soak.runs, soak.quits, seen.c_str());
  EXPECT_GE(soak.frames, seconds > 0 ? 1 : frames);
  for (const char* scene : {"Title", "Progress", "Game", "ConstructionKit"})
    EXPECT_GT(soak.visits[scene], 0) << scene << " was never reached";
  EXPECT_GE(answered, 1) << "the quit requester was never answered";
  // The last run saved the games.
  EXPECT_GT(fs::file_size("Games.bin"), 16u);
}
