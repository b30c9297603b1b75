// The program's heartbeat: start-up, the window procedure, the main loop
// with its start-up frames that measure the time factor, the orderly
// shutdown and the fatal-error path.
#include "shell/shell.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "frontend/editor.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/scene.h"

int screenWidth = 640;
int screenHeight = 480;
int screenDepth = 16;
float frameStep = 0.7f;
int startupFrames = 52;
int appActive = 0;
int quitRequested = 0;
char errorText[256] = "";
int surfacesRestored = 0;

namespace {

// The window's class name and title.
const char* windowTitle = "Vantrel";
// The start-up log, open from the window's creation to the end of loading.
std::FILE* logFile = nullptr;
// The tick count at the start of the measurement.
uint32_t calibrationStart = 0;
// Shutdown did its work in this run.
int shutdownDone = 0;
// The window exists (not yet destroyed).
bool windowAlive = false;
// The run is ending on a signal (the terminal closed, the session ends):
// nobody is there to answer a message box.
bool endedBySignal = false;


}  // namespace

void LogPrintf(const char* format, ...) {
  if (!logFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(logFile, format, args);
  va_end(args);
}

void ReportProblem(const char* text, int showBox) {
  if (!text || !text[0]) return;
  std::string line = std::string("Vantrel: ") + text + "\n";
  I_DebugOutput(line.c_str());
  // The start-up log keeps it too: the open one during start-up, else the
  // log of this run is opened again to add it.
  if (logFile) {
    std::fputs(line.c_str(), logFile);
    std::fflush(logFile);
  } else if (std::FILE* log = I_OpenFile("Log.txt", "ab")) {
    std::fputs(line.c_str(), log);
    std::fclose(log);
  }
  if (showBox && !endedBySignal) I_MessageBox(text, "Vantrel");
}

static void CloseLog() {
  if (logFile) std::fclose(logFile);
  logFile = nullptr;
}

void RequestQuit() { quitRequested = True; }

int ShutdownCount() { return shutdownDone; }

void Shutdown() {
  // Once per run: a second caller must not save slots the first one freed.
  if (shutdownDone) return;
  shutdownDone = 1;
  // The editor's solver thread is stopped and joined first: it must not
  // outlive the run it works for.
  StopEditorSolve();
  CloseRequester();
  HideTip();
  SaveGames();
  FreeGames();
  FreeWorlds();
  FreeAllSurfaces();
  CloseDisplay();
  I_CloseFonts();
  CloseLog();
}

void FatalError() {
  Shutdown();
  I_MessageBox(errorText, "Error");
  // A run that ended on an error does not report success.
  I_PostQuitMessage(1);
}

void WindowProc(int kind, int code) {
  switch (kind) {
    case MsgDestroy:
      if (code) endedBySignal = true;
      Shutdown();
      I_PostQuitMessage(0);
      CloseSound();
      windowAlive = false;
      break;
    case MsgSetFocus:
      ResumeSong();
      I_DebugOutput("HAS FOCUS\n");
      break;
    case MsgKillFocus:
      PauseSong();
      I_DebugOutput("LOST FOCUS\n");
      break;
    case MsgActivateApp:
      appActive = code ? True : False;
      break;
    case MsgKeyDown:
      InputKeyDown(code);
      break;
    case MsgKeyUp:
      InputKeyUp(code);
      break;
    case MsgLButtonDown:
      leftDown = True;
      break;
    case MsgLButtonUp:
      leftDown = False;
      break;
    case MsgRButtonDown:
      rightDown = True;
      break;
    case MsgRButtonUp:
      rightDown = False;
      break;
    default:
      break;
  }
}

void LoadGameData() {
  InitStars();
  InfoTabList.selected = 1;
  HelpTopicList.selected = -1;
  BuildLanguageList();
  ScanWorlds();
  SortByValue(&WorldList);
  LoadGames();
  if (GameList.count == 0) NewGame(nullptr);
  ApplyLanguage();
  RegisterScene("Game", GameScene);
  RegisterScene("ConstructionKit", ConstructionKitScene);
  RegisterScene("Title", TitleScene);
  RegisterScene("Quit", QuitScene);
  RegisterScene("Progress", ProgressScene);
  NamedEntry* game = SelectedEntry(&GameList);
  if (game && game->data) SelectGame((SavedGame*)game->data);
  NamedEntry* world = SelectedEntry(&WorldList);
  if (world && world->data) SelectWorld((World*)world->data, WorldList.selected);
  LoadGameSounds();
  SwitchScene(TitleScene);
}

int StartUp(const ShellOptions& options) {
  I_SelectBackend(options.backend);
  // A fresh run: every flag of the last one (tests run several) put back.
  frameStep = 0.7f;
  startupFrames = 52;
  appActive = 0;
  quitRequested = 0;
  surfacesRestored = 0;
  shutdownDone = 0;
  endedBySignal = false;
  errorText[0] = 0;
  ResetScenes();
  ResetInput();
  ClearActors();
  // The text keys exist before anything else runs.
  if (TextTable.count == 0) InitTextTable();

  SeedRandom(0.7);
  screenWidth = 640;
  screenHeight = 480;
  screenDepth = 16;
  if (!I_CreateWindow(windowTitle, options.windowed)) {
    std::fprintf(stderr, "Vantrel: the game window could not be created.\n");
    return 1;
  }
  windowAlive = true;
  logFile = I_OpenFile("Log.txt", "wb");
  InitDisplay();
  InitSound();
  SetVolumes((float)musicVolume, (float)effectsVolume);
  ClearKeys();
  ReadCursor();
  ResetClip();
  StartInputHistory();
  if (options.loadData)
    options.loadData();
  else
    LoadGameData();
  LogPrintf(soundEnabled ? "Sound Is Enabled\n" : "Sound Is Not Enabled\n");
  CloseLog();
  return 0;
}

void RunFrame() {
  if (surfacesLost) {
    RestoreSurfaces();
    UploadAllImages();
    surfacesRestored = True;
  }
  SwallowStep();
  RunScene();
  RunActors();
  EndFrameInput();
  surfacesRestored = False;
}

// One frame of the loop: a start-up frame while the counter runs, else a
// game frame.
static void RunLoopFrame() {
  if (startupFrames >= 0) {
    if (startupFrames == 52 || startupFrames == 51) FillRect(0, 0, screenWidth, screenHeight, 0);
    if (startupFrames == 50) calibrationStart = I_GetTicks();
    if (startupFrames == 0) {
      uint32_t elapsed = I_GetTicks() - calibrationStart;
      frameStep = (float)elapsed * 0.0013333333f;
      if (frameStep < 0.2f)
        frameStep = 0.2f;
      else if (frameStep > 1.5f)
        frameStep = 1.5f;
    }
    FlipScreen();
    --startupFrames;
    return;
  }
  RunFrame();
  FlipScreen();
  ReadCursor();
  UpdateKeys();
  if (quitRequested) {
    Shutdown();
    I_PostQuitMessage(0);
  }
}

bool RunLoopOnce(int* exitCode) {
  PlatformMessage msg;
  if (!appActive) {
    // Inactive: the game is frozen and waits in the queue.
    I_WaitMessage(&msg);
    if (msg.kind == MsgQuit) {
      if (exitCode) *exitCode = msg.code;
      return false;
    }
    WindowProc(msg.kind, msg.code);
    return true;
  }
  while (I_PeekMessage(&msg)) {
    if (msg.kind == MsgQuit) {
      if (exitCode) *exitCode = msg.code;
      return false;
    }
    WindowProc(msg.kind, msg.code);
    if (!appActive) return true;
  }
  RunLoopFrame();
  return true;
}

int GameMain(const ShellOptions& options) {
  int code = StartUp(options);
  if (code != 0) return code;
  code = 0;
  while (RunLoopOnce(&code)) {
  }
  // The window goes away at the end of the run; its destruction closes the
  // sound (the rest was released when the run ended).
  if (windowAlive) {
    Shutdown();
    CloseSound();
    windowAlive = false;
  }
  I_DestroyWindow();
  return code;
}

bool ListFirstFile(const char* pattern, FileEntry* entry) {
  PlatformFileEntry e;
  if (!I_ListFirstFile(pattern, &e)) return false;
  entry->isDirectory = e.isDirectory;
  std::memcpy(entry->name, e.name, sizeof entry->name);
  return true;
}

bool ListNextFile(FileEntry* entry) {
  PlatformFileEntry e;
  if (!I_ListNextFile(&e)) return false;
  entry->isDirectory = e.isDirectory;
  std::memcpy(entry->name, e.name, sizeof entry->name);
  return true;
}
