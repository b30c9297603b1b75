// Helpers for the shell's tests: a run of the program on the null platform
// whose start-up loading is a small set of test scenes instead of the game's
// data, driven one pass of the main loop at a time.
#pragma once

#include <string>

namespace shell_test {

// Makes a scratch folder of this process the working folder (once; it is
// removed at exit), so that test programs running side by side do not share
// their Log.txt and save files.
void UseScratchFolder();
// Starts a run on the null platform (refresh rate hz). load registers the
// run's scenes and makes one current; null for none. The save file goes to
// a scratch path. Answers StartUp's result.
int Start(void (*load)(), int hz = 60);
// Starts the whole game, with its own start-up loading, on the null
// platform at 60 Hz, from empty lists as a new process would; the save
// file is Games.bin of the working folder. Answers StartUp's result.
int StartWholeGame();
// Runs passes of the main loop until the start-up frames are over.
void FinishStartupFrames();
// One pass of the main loop; false once the loop has ended (exit code kept).
bool Pass();
int ExitCode();
// Ends the run the way closing the window does, unless it ended already.
void Stop();
// The text of a file ("" when it cannot be read).
std::string ReadFile(const char* path);

}  // namespace shell_test
