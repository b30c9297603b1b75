// The whole game's scenes on the null platform over coded pictures (see
// coded_sheets.h), for the tests of what a player sees and hears: the play
// harness, plus the title and quit scenes, the menu's lists and the songs.
#pragma once

#include <string>
#include <vector>

namespace player {

typedef void (*SceneCall)(int call);

// Once per process: the play harness, the coded pictures in its folder, the
// title and quit scenes, stand-in songs, short texts of our own and the
// star field parked off the screen (a star is a single pixel that could
// land on any spot a test looks at).
void SetUp();

// Replaces the text shown for a key.
void SetText(int key, const char* text);

// The menu's lists: worlds "Ab" and "Cd" of four levels each, save slots
// "Al" (score 120) and "Bo" (score 7) with "Al" current, two languages, and
// the language tab selected.
void MakeLists();

// Enters a scene at once (no wipe) and runs one frame.
void Enter(SceneCall scene);
// Runs frames until the scene is on and no wipe runs; false after
// maxFrames.
bool RunUntilIn(SceneCall scene, int maxFrames = 200);

// What the mixer was asked since play::ClearSounds, one line per event:
// "Name.wav" for an effect, "song play NAME" and "song stop NAME".
std::vector<std::string> Heard();

}  // namespace player
