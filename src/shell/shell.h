// Start-up, the window, the main loop, shutdown and the fatal-error path.
#pragma once

#include <cstdint>

// Flags and boolean results are ints: -1 for true, 0 for false.
constexpr int True = -1;
constexpr int False = 0;

extern int screenWidth;      // 640
extern int screenHeight;     // 480
extern int screenDepth;      // 16, or 15 on a 5-5-5 display
extern float frameStep;      // length of one frame in time units of 15 ms
extern int startupFrames;    // 52 down to -1
extern int appActive;        // the application is the active one
extern int quitRequested;    // raised by RequestQuit
extern char errorText[256];  // message of a fatal error
extern int surfacesRestored; // raised for the one frame that restored surfaces

// Options of a run (the real game reads them from the command line and
// the environment; tests set them directly).
struct ShellOptions {
  int backend = 0;        // PlatformSDL or PlatformNull
  bool windowed = false;  // start in a window instead of full screen
  // Replaces the start-up loading sequence when set (tests run a scene of
  // their own without the game's data).
  void (*loadData)() = nullptr;
};

// The whole program; returns the exit code.
int GameMain(const ShellOptions& options);

// Parts of GameMain, for tests that drive the loop frame by frame.
int StartUp(const ShellOptions& options);  // 0 on success, else an exit code
// Handles waiting messages, then runs one frame. Returns true while the
// program goes on; false once the quit message has arrived (exit code in
// *exitCode).
bool RunLoopOnce(int* exitCode);
void RunFrame();
void LoadGameData();

void RequestQuit();
void FatalError();
void Shutdown();
int ShutdownCount();  // how many times Shutdown did its work (0 or 1)

// Directory search over the platform's, one listing at a time.
struct FileEntry {
  int isDirectory;  // -1 for a folder
  char name[260];
};
bool ListFirstFile(const char* pattern, FileEntry* entry);
bool ListNextFile(FileEntry* entry);

// Start-up log "Log.txt" (written only while open during start-up).
void LogPrintf(const char* format, ...);
// Tells of a problem the player must know of (a save that failed, a data
// file that cannot be used): on standard error and in Log.txt, and in a
// message box when showBox is set, unless the run is ending on a signal.
void ReportProblem(const char* text, int showBox);

// The window procedure: what one message does to the game's state.
void WindowProc(int kind, int code);
