// The system interface: everything the game needs from the operating system
// besides the screen and the sound. Two back ends sit behind it: SDL2 for the
// real game and a null one for headless runs, whose input comes from a script.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum PlatformBackend { PlatformSDL = 0, PlatformNull = 1 };

// Chooses the back end; call before anything else of the platform layer.
void I_SelectBackend(int backend);
int I_Backend();

// Messages the window procedure handles, in the shape of the original
// window messages: key codes are Windows virtual-key codes.
enum MessageKind {
  MsgNone = 0,
  MsgKeyDown,      // code: virtual key (auto-repeat sends it again)
  MsgKeyUp,        // code: virtual key
  MsgLButtonDown,
  MsgLButtonUp,
  MsgRButtonDown,
  MsgRButtonUp,
  MsgSetFocus,
  MsgKillFocus,
  MsgActivateApp,  // code: non-zero when the application becomes active
  MsgDestroy,      // the window is being destroyed; code 1 when a signal ends the run
  MsgPaint,
  MsgQuit          // the quit message; code is the exit code
};

struct PlatformMessage {
  int kind;
  int code;
};

// Window. windowed: start in a window instead of full screen.
// Returns false when no window can be made.
bool I_CreateWindow(const char* title, bool windowed);
void I_DestroyWindow();

// Non-blocking: true and fills msg when a message waits.
bool I_PeekMessage(PlatformMessage* msg);
// Blocking: waits for the next message (used while the game is inactive).
void I_WaitMessage(PlatformMessage* msg);
// Posts the quit message with the exit code.
void I_PostQuitMessage(int code);

// Cursor in game pixels (0..639, 0..479). False when it cannot be read.
bool I_GetCursorPos(int* x, int* y);

// The Latin-1 character the key last typed, or 0 (for text entry: the
// back end records typed text against the key that produced it).
int I_KeyToChar(int virtualKey);

// Milliseconds since some fixed point, wrapping at 2^32.
uint32_t I_GetTicks();

// Shows a message box (or writes to standard error without a display).
void I_MessageBox(const char* text, const char* title);

// Debugger output: standard error.
void I_DebugOutput(const char* text);

// Directory search with * and ? in the last path component, matching names
// without regard to letter case. Names are returned in Latin-1.
struct PlatformFileEntry {
  int isDirectory;  // -1 for a folder, else 0
  char name[260];
};
// The wildcard match the search uses (Latin-1, case-insensitive).
bool I_MatchName(const char* pattern, const char* name);
bool I_ListFirstFile(const char* pattern, PlatformFileEntry* entry);
bool I_ListNextFile(PlatformFileEntry* entry);

// Where the game's files live. The game names every file relative to one
// game folder ("Graphics/Fonts.gfx", "Worlds/Garden.wld", "Games.bin"); on
// disk they are in two places: the data folder, which came with the game and
// is only read, and the player's folder, which gets everything the game
// writes (Games.bin, Log.txt, the editor's worlds). A name is read from the
// player's folder when the file is there, else from the data folder, so the
// player's copy of a world takes the place of the shipped one. Until the
// folders are chosen, names are taken relative to the current folder.
//
// Finds both folders; program is argv[0], data and home are folders named on
// the command line (or null). The data folder: that, else $VANTREL_DATA, else
// the binary's own folder when it holds Graphics/ (the build), else the
// installed one relative to the binary (../share/vantrel), else the one the
// build was configured to install into, else the current folder. The
// player's folder: that, else $VANTREL_HOME, else the data folder when it is
// writable and already holds Games.bin (a game folder that has always kept
// its saves), else $XDG_DATA_HOME/vantrel (by default ~/.local/share/vantrel).
// The player's folder is made when missing; false, with the reason in error,
// when it cannot be (the folders are set all the same).
bool I_FindFolders(const char* program, const char* data, const char* home, std::string* error);
// Sets both folders as given (one alone serves for both); null for both
// takes names relative to the current folder again.
void I_SetFolders(const char* data, const char* home);
const char* I_DataFolder();  // "" while names are taken as they are
const char* I_HomeFolder();
// The path on disk (UTF-8) of a game file name (Latin-1). Writing always goes
// to the player's folder, whose sub-folders are made as needed. Absolute
// names stay as they are.
std::string I_RealPath(const char* name, bool forWriting);

// Opens a file whose path is in Latin-1 (converted to UTF-8 on disk). For
// reading, only a plain file opens: a folder, a device or a pipe is
// refused, so that no data file can block the game or run without end.
std::FILE* I_OpenFile(const char* path, const char* mode);
// The size of an open file in bytes; -1 when it cannot be told.
long long I_FileSize(std::FILE* file);
bool I_RemoveFile(const char* path);
// Writes bytes to a file; false when not all were written. Every write of
// the game's files goes through here.
bool I_WriteFile(std::FILE* file, const void* bytes, size_t count);

// Safe replacement of a file, the one way the game saves:
// I_OpenReplacement creates a new temporary file of a name no other save
// uses, beside the file (beside its target when the file is a symbolic
// link, so that the link stays a link). I_CommitReplacement flushes it,
// syncs it to the disk, gives it the old file's permissions, renames it
// over the file and syncs the folder; I_AbandonReplacement closes and
// removes it. On any failure the old file stays as it was, the temporary
// is removed, and I_FileError tells what failed.
std::FILE* I_OpenReplacement(const char* path);
bool I_CommitReplacement(std::FILE* file);
void I_AbandonReplacement(std::FILE* file);
// True for a file opened by I_OpenReplacement and not yet committed.
bool I_IsReplacement(std::FILE* file);
// Removes the temporary files that saves killed half-way left in the
// folder of path, except those of a copy of the game that still runs.
void I_RemoveStaleReplacements(const char* path);
// What the last failed file operation was doing, with the system's
// reason, such as "writing Games.bin: No space left on device".
const char* I_FileError();

// Tests: the steps of a save, each of which can be made to fail.
enum FileStep {
  FileStepOpen = 0,   // creating the temporary file
  FileStepWrite,      // a write into it
  FileStepFlush,      // flushing the buffered bytes
  FileStepSync,       // syncing the file to the disk
  FileStepRename,     // renaming it over the old file
  FileStepSyncFolder, // syncing the folder after the rename
  FileStepCount
};
// Makes the given step fail with the error number (ENOSPC, EIO...) the
// next time it runs after `skip` more runs of it; -1 as error clears it.
void I_InjectFileFault(int step, int skip, int error);
void I_ClearFileFaults();
// How many times the step ran since the faults were cleared.
int I_FileStepCount(int step);

// ---- The null back end's script, for tests -------------------------------
void I_NullPushMessage(int kind, int code);
void I_NullSetCursor(int x, int y);
// The character a key types while the null back end runs.
void I_NullSetKeyChar(int virtualKey, int latin1);
// Ticks advance by this many milliseconds per flip (default: 60 Hz).
void I_NullSetRefreshRate(int hz);
void I_NullAdvanceTicks(uint32_t ms);
// Window creation fails while set (to test the failure path).
void I_NullRefuseWindow(bool refuse);
// Flips since the window was made.
int I_NullFlipCount();
// "Title: text" of the last message box, or "".
const char* I_NullLastMessageBox();
// While set, the null back end's debug output and message boxes are only
// recorded, not printed (the fuzzers meet thousands of refusals a second).
void I_NullSetQuiet(bool on);
// Empties the script and puts every control back to its default.
void I_NullReset();
