// The level editor scene, "ConstructionKit": edits the current level of the
// current world in place and writes the world back to its file on "Save".
#include "frontend/editor.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "data/files.h"
#include "data/image.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "game/solver.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/scene.h"
#include "shell/shell.h"

// Left edge of the open cell palette; -1 while it is closed.
int paletteX = -1;
// Top edge of the open palette.
int paletteY = 0;
// The board cell (0 to 63) that the palette sets.
int paletteTarget = 0;
// The board cell marked by a right click for a swap; -1 when none.
int swapCell = -1;
// The world whose name is being typed, or null.
World* editWorld = nullptr;
// The world name as typed so far.
char worldNameBuffer[256];
// The solver's answer shown beside "Solve": empty until asked.
char solveText[64];
// The most board positions one "Solve" may search before it gives up.
long editorSolveLimit = 1000000;

namespace {

constexpr const char* LabelFace = "MS Sans Serif";
constexpr int LabelHeight = 9;
// Frame of the game's sprite sheet that marks the cell chosen for a swap.
constexpr int SwapMarkFrame = 84;

int Colour(int r, int g, int b) { return PackColour(r, g, b, screenDepth); }

// The cells of level L of the current world, or null.
int32_t* CellsOfLevel(int level) {
  if (!CurrentWorld || level < 0 || level >= WorldLevels) return nullptr;
  return &CurrentWorld->cells[level * LevelCells];
}

// Draws a cell code the way the editor shows it: holes (and the blank
// block, which the editor stores as a hole) as a dark square.
void DrawCellCode(int code, int x, int y, int blankAsHole) {
  if (code < 0 || (blankAsHole && code == CellBlank)) {
    FillRect(x, y, 47, 47, Colour(50, 50, 50));
    return;
  }
  int frame = BlockFrame(code);
  // The coins' still pictures follow their spinning ones.
  if (frame == 187 || frame == 219) frame += 16;
  DrawFrame(nullptr, x, y, blockSheet, frame);
}

int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// One request to the solver, worked on by a thread of its own over a copy of
// the level. The frame loop owns the record: it reads the answer once done
// is raised, and before it frees the record it raises cancel and waits.
struct SolveJob {
  int cells[LevelCells];
  long limit = 0;
  std::atomic<int> cancel{0};
  std::atomic<int> done{0};
  int solved = 0;
  SolverStats stats;
  std::thread worker;
};

SolveJob* solveJob = nullptr;
// The level and cells the shown answer is for; another level or any change
// of a cell takes the answer away.
int solvedLevel = -1;
int32_t solvedCells[LevelCells];

void RunSolveJob(SolveJob* job) {
  SolverOptions options;
  options.maxStates = job->limit;
  options.cancel = &job->cancel;
  job->solved = SolveLevel(job->cells, nullptr, &options, &job->stats) ? 1 : 0;
  job->done.store(1, std::memory_order_release);
}

void StartSolve(int level, const int32_t* cells) {
  StopEditorSolve();
  SolveJob* job = new SolveJob;
  for (int i = 0; i < LevelCells; i++) job->cells[i] = cells[i];
  job->limit = editorSolveLimit;
  solvedLevel = level;
  std::memcpy(solvedCells, cells, sizeof solvedCells);
  std::snprintf(solveText, sizeof solveText, "solving...");
  solveJob = job;
  job->worker = std::thread(RunSolveJob, job);
}

// Takes in a finished answer.
void CollectSolve() {
  if (!solveJob || !solveJob->done.load(std::memory_order_acquire)) return;
  SolveJob* job = solveJob;
  solveJob = nullptr;
  job->worker.join();
  if (job->solved)
    std::snprintf(solveText, sizeof solveText, "solvable: %d actions, %d swaps",
                  job->stats.moves + job->stats.swaps, job->stats.swaps);
  else if (job->stats.gaveUp)
    std::snprintf(solveText, sizeof solveText, "not proven within the limit");
  else
    std::snprintf(solveText, sizeof solveText, "no solution");
  delete job;
}

}  // namespace

void StopEditorSolve() {
  if (solveJob) {
    solveJob->cancel.store(1);
    solveJob->worker.join();
    delete solveJob;
    solveJob = nullptr;
  }
  solveText[0] = 0;
  solvedLevel = -1;
}

int EditorButton(const char* label, int x, int y) {
  if (MouseLeftClicked() && MouseIn(x, y, 100, 14)) return -1;
  FillRect(x, y, 100, 14, Colour(80, 80, 80));
  DrawGdiString(label, x + 4, y, LabelFace, LabelHeight);
  return 0;
}

void EditorNameField(const char* label, World* world, int x, int y) {
  if (!world) return;
  if (MouseLeftClicked() && MouseIn(x + 70, y, 100, 14)) {
    std::snprintf(worldNameBuffer, sizeof worldNameBuffer, "%s", world->name ? world->name : "");
    editWorld = world;
    BeginTextEntry(worldNameBuffer, 256, CommitWorldName, 255);
  }
  FillRect(x + 70, y, 100, 14, Colour(80, 80, 80));
  DrawGdiString(label, x, y, LabelFace, LabelHeight);
  char text[260];
  if (editWorld == world)
    std::snprintf(text, sizeof text, "%s|", worldNameBuffer);
  else
    std::snprintf(text, sizeof text, "%s", world->name ? world->name : "");
  DrawGdiString(text, x + 74, y, LabelFace, LabelHeight);
}

void CommitWorldName() {
  if (!editWorld) return;
  char* copy = strdup(worldNameBuffer);
  if (copy) {
    std::free(editWorld->name);
    editWorld->name = copy;
  }
  editWorld = nullptr;
}

namespace {

// Moves every cell of the level by (dx, dy), wrapping at the edges.
void ScrollLevelAt(int level, int dx, int dy) {
  int32_t* cells = CellsOfLevel(level);
  if (!cells) return;
  int32_t old[LevelCells];
  std::memcpy(old, cells, sizeof old);
  for (int row = 0; row < 8; row++)
    for (int col = 0; col < 8; col++) {
      int nc = (col + dx + 8) % 8;
      int nr = (row + dy + 8) % 8;
      cells[nc + 8 * nr] = old[col + 8 * row];
    }
}

}  // namespace

void ScrollLevel(int dx, int dy) { ScrollLevelAt(GetCurrentLevel(), dx, dy); }

void ConstructionKitScene(int call) {
  if (call == SceneEnter) {
    LoadGameGraphics();
    // Every cell, gems too, is drawn from the block sheet.
    worldGemSheet = nullptr;
    paletteX = -1;
    NewActorAt(CursorBehaviour, 0, 0);
    return;
  }
  if (call == SceneLeave) {
    StopEditorSolve();
    return;
  }
  if (call != SceneFrame) return;

  // 1. A click ends the typing of a name.
  if (MouseLeftClicked()) EndTextEntry();

  // 2. The level being edited.
  int level = GetCurrentLevel();
  int32_t* cells = CellsOfLevel(level);
  FillRect(0, 0, screenWidth, screenHeight, 0);
  if (!cells) return;

  // 3. The world's name.
  EditorNameField("name", CurrentWorld, 32, 24);

  // 4. Level chooser.
  for (int i = 0; i < WorldLevels; i++) {
    int sx = 32 + 16 * (i % 8);
    int sy = 40 + 16 * (i / 8);
    int colour = i == level                      ? Colour(220, 180, 100)
                 : i < CurrentWorld->levelCount ? Colour(100, 100, 100)
                                                 : Colour(80, 80, 80);
    FillRect(sx, sy, 15, 15, colour);
    if (MouseLeftClicked() && MouseIn(sx, sy, 16, 16)) SetCurrentLevel(i);
  }

  // 5. Buttons, all acting on the level chosen above.
  if (EditorButton("Scroll Left", 32, 176)) ScrollLevelAt(level, -1, 0);
  if (EditorButton("Scroll Right", 32, 192)) ScrollLevelAt(level, 1, 0);
  if (EditorButton("Scroll Up", 32, 208)) ScrollLevelAt(level, 0, -1);
  if (EditorButton("Scroll Down", 32, 224)) ScrollLevelAt(level, 0, 1);
  if (EditorButton("Shuffle", 32, 248)) {
    for (int n = 0; n < 10000; n++) {
      int a = RandomInt() & 63;
      int b = RandomInt() & 63;
      if (a != b && cells[a] != -1 && cells[b] != -1 && !IsFixedCell(cells[a]) &&
          !IsFixedCell(cells[b])) {
        int32_t t = cells[a];
        cells[a] = cells[b];
        cells[b] = t;
      }
    }
  }
  if (EditorButton("Clear", 32, 272))
    for (int k = 0; k < LevelCells; k++) cells[k] = -1;
  if (EditorButton("Save", 32, 288) && CurrentWorld && !SaveWorld(CurrentWorld)) {
    // The player must know that the world on disk is still the old one.
    std::string text = std::string("The world could not be saved (") + FileErrorText() + ").";
    ReportProblem(text.c_str(), True);
  }
  // "Solve" (or F5) asks the solver about this level, away from the frame
  // loop; the answer shows below "Exit" while it still fits the level.
  if (EditorButton("Solve", 32, 308) || KeyPressed(116)) StartSolve(level, cells);
  CollectSolve();
  if (solvedLevel != level || std::memcmp(solvedCells, cells, sizeof solvedCells) != 0) {
    if (solveJob || solveText[0]) StopEditorSolve();
  }
  if (solveText[0]) DrawGdiString(solveText, 32, 346, LabelFace, LabelHeight);
  if (EditorButton("Exit", 32, 328)) {
    CountLevels(CurrentWorld);
    BeginTransition();
    SwitchScene(GameScene);
  }

  // 6. The board.
  for (int k = 0; k < LevelCells; k++) {
    int px = 210 + 48 * (k % 8);
    int py = 50 + 48 * (k / 8);
    DrawCellCode(cells[k], px, py, 0);
    if (MouseLeftClicked() && MouseIn(px, py, 48, 48)) {
      paletteX = Clamp(cursorX - 96, 0, screenWidth - 192);
      paletteY = Clamp(cursorY - 120, 0, screenHeight - 240);
      paletteTarget = k;
    }
    if (k == swapCell) DrawFrame(nullptr, px - 1, py - 1, spriteSheet, SwapMarkFrame);
    if (MouseRightClicked() && MouseIn(px, py, 48, 48)) {
      if (swapCell < 0 || swapCell >= LevelCells) {
        swapCell = k;
      } else {
        int32_t t = cells[k];
        cells[k] = cells[swapCell];
        cells[swapCell] = t;
        swapCell = -1;
      }
    }
  }

  // 7. The palette: the code under the pointer when the button comes up.
  if (paletteX >= 0) {
    for (int e = 0; e < 20; e++) {
      int ex = paletteX + 48 * (e % 4);
      int ey = paletteY + 48 * (e / 4);
      int code = e - 1;
      DrawCellCode(code, ex, ey, -1);
      if (!MouseLeftHeld() && MouseIn(ex, ey, 48, 48) && paletteTarget >= 0 &&
          paletteTarget < LevelCells)
        cells[paletteTarget] = code == CellBlank ? -1 : code;
    }
  }

  // 8. The palette closes once the button is up.
  if (!MouseLeftHeld()) paletteX = -1;
}
