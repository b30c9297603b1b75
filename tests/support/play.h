// The play harness: builds levels from the world text form, runs the game
// scene on the null platform with a fixed frame step of 1 and drives it with
// scripted mouse and key input.
#pragma once

#include <string>
#include <vector>

struct Actor;
struct MarbleState;
struct Sample;

namespace play {

// One level as 8 rows of 8 cell symbols (". hole, E exit, # floor, ^ v < >
// arrows, X skull, S start, * gem, = fixed floor, W warp, o stones, , stones
// gone, B bomb, k key, _ blank, L lock, c small coin, C large coin").
typedef std::vector<std::string> Level;

// Once per process: the null platform, the display, fixture pictures in a
// folder of their own (made the working folder) and the scenes. Safe to call
// again.
void SetUp();
// Makes a world of these levels current (number: the world's number), with
// a fresh save slot whose score is startScore.
void LoadWorld(const std::vector<Level>& levels, int number = 1, int startScore = 0);
// The same with a world in its text form (number and gem count as written).
void LoadWorldText(const std::string& text, int startScore = 0);
// Enters the game scene on that level (no transition) and runs it until the
// blocks and the marble have landed (30 frames).
void StartLevel(int level = 0, bool land = true);

// One game frame as the main loop runs it (frame, flip, cursor, keys).
void Frame();
void Frames(int n);

// Input.
void MoveTo(int x, int y);
void MoveToCell(int col, int row);
void Press();
void Release();
void Click();  // press, a frame, release, a frame
void RightClick();  // the same with the right button
void PressKey(int virtualKey);  // down for one frame, then up

// The board and the marble.
int CellX(int col);  // centre of a cell on screen
int CellY(int row);
Actor* Marble();  // null when the marble is gone
MarbleState* MarbleData();
// The marble's cell, or -1, -1 without a marble.
void MarbleCell(int* col, int* row);
// Live actors running this behaviour.
int CountActors(void (*behaviour)(Actor*));

// Drags from the marble to a cell and lets go there.
void DragMarbleTo(int col, int row);
// Picks up the block at (c1, r1) and releases it over (c2, r2).
void Swap(int c1, int r1, int c2, int r2);
// Runs frames until the marble rests with nothing to do, is gone, or the
// attempt's countdown runs; answers the frames run (max when it never did).
int RunUntilIdle(int maxFrames = 2000);
// Plays actions with the solver's fields through the mouse: kind 1 swaps the
// blocks of (col, row) and (col2, row2); any other kind drags the marble to
// (col, row) and lets it come to rest.
template <class Action>
void PlayActions(const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    if (a.kind == 1) {
      Swap(a.col, a.row, a.col2, a.row2);
    } else {
      DragMarbleTo(a.col, a.row);
      RunUntilIdle();
    }
  }
}
// Runs frames until the condition holds; false after maxFrames.
bool RunUntil(bool (*condition)(), int maxFrames = 2000);

// Sounds: how often the sample was played since the last ClearSounds.
int Played(Sample* sample);
void ClearSounds();

// The folder of the fixture pictures and sounds (the working folder).
extern std::string fixtureDir;

}  // namespace play
