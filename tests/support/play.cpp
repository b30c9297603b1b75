// The play harness (see play.h).
#include "support/play.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio/sound.h"
#include "data/gfx.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "frontend/editor.h"
#include "frontend/screens.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "platform/i_sound.h"
#include "platform/i_sound_backend.h"
#include "platform/i_system.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/scene.h"
#include "shell/shell.h"

namespace play {

std::string fixtureDir;

namespace {

// Removes the fixture folder when the test program ends.
void RemoveFixtures() {
  // The error code keeps a failed removal from throwing while the program exits.
  std::error_code error;
  if (!fixtureDir.empty()) std::filesystem::remove_all(fixtureDir, error);
}

bool setUpDone = false;
// CurrentWorld and CurrentGame point at these two, so loading another world overwrites the one
// before, and pointers to them stay valid for the whole run.
World world;
SavedGame game;

// A picture of frameCount frames, all the same size.
void WriteFixture(const std::string& path, int frameWidth, int frameHeight, int frameCount) {
  int width = frameWidth, height = frameHeight;
  std::vector<uint8_t> pixels((size_t)width * height * 3, 0x40);
  std::vector<SpriteFrame> frames(frameCount);
  for (SpriteFrame& f : frames) {
    f = SpriteFrame{0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, 0};
  }
  if (!SaveGFX(path.c_str(), width, height, 24, 0, pixels.data(), nullptr, frameCount,
               frames.data())) {
    std::fprintf(stderr, "play: cannot write %s\n", path.c_str());
    std::abort();
  }
}

}  // namespace

void SetUp() {
  if (setUpDone) return;
  setUpDone = true;
  char pattern[] = "/tmp/vantrel-play-XXXXXX";
  char* dir = mkdtemp(pattern);
  if (dir == nullptr) std::abort();
  // mkdtemp fills in the name inside pattern and returns it, so it is copied into a string that
  // outlives this function.
  fixtureDir = dir;
  std::atexit(RemoveFixtures);
  std::filesystem::create_directories(fixtureDir + "/Graphics");
  std::filesystem::create_directories(fixtureDir + "/Worlds");
  // The game's own pictures when they have been built, else plain fixtures
  // with enough frames.
  const std::string built = std::string(VANTREL_GAME_DIR) + "/Graphics/";
  // Decided picture by picture: one that can't be copied gets a fixture while the others may still
  // be the real ones.
  for (const char* name : {"Sprites.gfx", "Blocks.gfx", "Fonts.gfx", "Default.bkd"}) {
    std::error_code error;
    std::filesystem::copy_file(built + name, fixtureDir + "/Graphics/" + name, error);
    if (!error) continue;
    if (std::string(name) == "Fonts.gfx") WriteFixture(fixtureDir + "/Graphics/" + name, 8, 12, 512);
    else if (std::string(name) == "Default.bkd") WriteFixture(fixtureDir + "/Graphics/" + name, 640, 480, 1);
    else WriteFixture(fixtureDir + "/Graphics/" + name, 48, 48, 256);
  }
  // The null mixer only needs the sound files to be there.
  std::filesystem::create_directories(fixtureDir + "/Sounds");
  for (const char* name : {"Click.wav", "Start.wav", "Back.wav", "OpenDoor.wav", "CloseDoor.wav",
                           "MarbleBounce.wav", "MarbleExplo.wav", "Warp.wav", "Gem.wav",
                           "Arrow.wav", "Skull.wav", "Bomb.wav", "Key.wav", "Coin.wav",
                           "StonesVanish.wav", "Pocket.wav", "Swap.wav", "LevelBegin.wav",
                           "LevelCompleted.wav", "Progress.wav", "Fall.wav", "buzzer.wav"}) {
    if (FILE* f = std::fopen((fixtureDir + "/Sounds/" + name).c_str(), "wb")) {
      std::fputs("RIFF", f);
      std::fclose(f);
    }
  }
  // Done before the game is set up below, because its files are then found by paths relative to
  // this folder.
  if (chdir(fixtureDir.c_str()) != 0) std::abort();

  I_SelectBackend(PlatformNull);
  // The screen size and depth must be set before InitDisplay runs.
  screenWidth = 640;
  screenHeight = 480;
  screenDepth = 16;
  I_CreateWindow("Vantrel", true);
  InitDisplay();
  // A text table that already has entries is kept.
  if (TextTable.count == 0) InitTextTable();
  ResetScenes();
  ResetInput();
  ClearActors();
  // A fixed seed gives every run the same random numbers, so scripted play can be repeated.
  SeedRandom(0.7);
  InitStars();
  InitSound();
  LoadGameSounds();
  RegisterScene("Game", GameScene);
  RegisterScene("ConstructionKit", ConstructionKitScene);
  RegisterScene("Progress", ProgressScene);
  frameStep = 1.0f;
  startupFrames = -1;
  appActive = True;
}

void LoadWorld(const std::vector<Level>& levels, int number, int startScore) {
  // Builds the text form that LoadWorldText reads: a header with no gems, then each level's number
  // followed by its rows.
  std::string text = "name Play\nnumber " + std::to_string(number) + "\ngems 0\n";
  for (size_t i = 0; i < levels.size(); i++) {
    text += "level " + std::to_string(i) + "\n";
    for (const std::string& row : levels[i]) text += row + "\n";
  }
  LoadWorldText(text, startScore);
}

void LoadWorldText(const std::string& text, int startScore) {
  SetUp();
  std::string error;
  if (!WorldFromText(text, &world, &error)) {
    std::fprintf(stderr, "play: bad level text: %s\n", error.c_str());
    std::abort();
  }
  std::free(world.path);
  // The path in place is freed first; on a zeroed record that frees null, which does nothing. The
  // new one is a heap copy, so the next load can free it in turn.
  world.path = strdup("Worlds/Play.wld");
  // Clears what an earlier test left in the save slot, so only the score carries a chosen value.
  std::memset(&game, 0, sizeof game);
  game.worldIndex = 0;
  game.score = startScore;
  CurrentGame = &game;
  CurrentWorld = &world;
}

void StartLevel(int level, bool land) {
  SetUp();
  ResetInput();
  frameStep = 1.0f;
  SetCurrentLevel(level);
  // Drops a transition left running by an earlier test before the scene changes.
  transitionActive = 0;
  SwitchScene(GameScene);
  // With land false the test starts at the entrance itself and runs its own frames.
  if (land) Frames(30);
}

// Input set before this call is what RunFrame works with; the cursor and keys are brought up to
// date only afterwards, for the next frame.
void Frame() {
  RunFrame();
  FlipScreen();
  ReadCursor();
  UpdateKeys();
}

void Frames(int n) {
  for (int i = 0; i < n; i++) Frame();
}

void MoveTo(int x, int y) {
  // The position is set twice: in the null platform, which would otherwise still hold the old one
  // when the cursor is read again, and in the globals, so the coming frame already sees it.
  I_NullSetCursor(x, y);
  cursorX = x;
  cursorY = y;
}

void MoveToCell(int col, int row) { MoveTo(CellX(col), CellY(row)); }

void Press() { leftDown = True; }
void Release() { leftDown = False; }

// The frame between press and release is needed: without it the game would never see the button
// down.
void Click() {
  Press();
  Frame();
  Release();
  Frame();
}

void RightClick() {
  rightDown = True;
  Frame();
  rightDown = False;
  Frame();
}

// As with Click, the key must be down during one whole frame before it is let go.
void PressKey(int virtualKey) {
  InputKeyDown(virtualKey);
  Frame();
  InputKeyUp(virtualKey);
  Frame();
}

// Cells are 48 pixels wide and 24 reaches the middle: with the board's origin at 100, column 2 is
// centred on 100 + 96 + 24 = 220.
int CellX(int col) { return (int)board.originX + 48 * col + 24; }
int CellY(int row) { return (int)board.originY + 48 * row + 24; }

Actor* Marble() {
  // maxUsedActor is the highest slot to look at, not a count, so the loop includes it. Slots not
  // in use are skipped, since their behaviour may be stale.
  for (int i = 0; i <= maxUsedActor; i++) {
    Actor* a = &actorPool[i];
    if (a->inUse && a->behaviour == MarbleBehaviour) return a;
  }
  return nullptr;
}

MarbleState* MarbleData() {
  Actor* marble = Marble();
  return marble ? ActorState<MarbleState>(marble) : nullptr;
}

void MarbleCell(int* col, int* row) {
  MarbleState* s = MarbleData();
  if (s == nullptr) {
    *col = *row = -1;
    return;
  }
  // cellX and cellY are pixel positions here and must be turned into a column and row.
  PixelToCell(s->cellX, s->cellY, col, row);
}

// Needs a marble on the board, as the drag starts from its cell. Press, move and release each get
// a frame of their own, so the game sees them as separate steps; the marble may still be rolling
// on return.
void DragMarbleTo(int col, int row) {
  int c, r;
  MarbleCell(&c, &r);
  MoveToCell(c, r);
  Press();
  Frame();
  MoveToCell(col, row);
  Frame();
  Release();
  Frame();
}

// Returns one frame after the release and doesn't wait for any movement that follows.
void Swap(int c1, int r1, int c2, int r2) {
  MoveToCell(c1, r1);
  Press();
  Frame();
  MoveToCell(c2, r2);
  Frame();
  Release();
  Frame();
}

int RunUntilIdle(int maxFrames) {
  for (int i = 0; i < maxFrames; i++) {
    MarbleState* s = MarbleData();
    // Tested before each frame, so a marble already at rest answers 0 and no time passes.
    if (s == nullptr || endCountdown >= 0) return i;
    // Idle alone isn't enough: a waiting move, a target column or an unfinished drop would set it
    // going again.
    if (s->moveState == Idle && s->pendingMove == 0 && s->targetCol < 0 && s->dropProgress >= 1)
      return i;
    Frame();
  }
  return maxFrames;
}

int Played(Sample* sample) {
  if (sample == nullptr || sample->handle == nullptr) return 0;
  // The line break at the end keeps #1 from matching #12.
  std::string line = "sample play #" + std::to_string(sample->handle->id) + "\n";
  std::string log = I_NullSoundLog();
  int count = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    // Counts a match only at the start of a log line, not inside a longer one.
    if (at == 0 || log[at - 1] == '\n') count++;
  }
  return count;
}

void ClearSounds() { I_NullSoundClearLog(); }

bool RunUntil(bool (*condition)(), int maxFrames) {
  for (int i = 0; i < maxFrames; i++) {
    if (condition()) return true;
    Frame();
  }
  // Looks once more after the last frame, so a condition that this frame fulfilled still counts.
  // With maxFrames 0 it is tested once and nothing runs.
  return condition();
}

// Compares function pointers, so actors count by the behaviour they run at this moment.
int CountActors(void (*behaviour)(Actor*)) {
  int n = 0;
  for (int i = 0; i <= maxUsedActor; i++)
    if (actorPool[i].inUse && actorPool[i].behaviour == behaviour) n++;
  return n;
}

}  // namespace play
