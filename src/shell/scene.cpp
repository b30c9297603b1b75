// Scenes and the wipe to black between them.
#include "shell/scene.h"

#include <cmath>

#include "display/draw.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/shell.h"

namespace {

// Keeps a table of scenes, found by their callback, and sends the current one its enter, frame and
// leave events. SwitchScene normally enters the new scene at once; if BeginTransition was called
// first, the entry waits until the wipe has finished. Meanwhile RunScene draws the wipe instead of
// running the scene.
constexpr int SceneTableSize = 256;
// Registered scenes in registration order.
Scene sceneTable[SceneTableSize];
int sceneCount = 0;

}  // namespace

Scene* currentScene = nullptr;
Scene* pendingScene = nullptr;
int transitionActive = 0;
float transitionProgress = 0;
int transitionParity = 0;

Scene* RegisterScene(const char* name, SceneCallback callback) {
  if (sceneCount >= SceneTableSize) return nullptr;
  Scene* scene = &sceneTable[sceneCount++];
  scene->name = name;
  scene->callback = callback;
  return scene;
}

void SwitchScene(SceneCallback callback) {
  Scene* found = nullptr;
  for (int i = 0; i < sceneCount; ++i) {
    if (sceneTable[i].callback == callback) {
      found = &sceneTable[i];
      break;
    }
  }
  // An unregistered callback changes nothing: the old scene is not even told to leave.
  if (!found) return;
  // The old scene leaves while its actors still exist, and the pool is emptied before the new
  // scene can create its own.
  if (currentScene && currentScene->callback) currentScene->callback(SceneLeave);
  SwallowMouse();
  ClearActors();
  currentScene = found;
  if (transitionActive) {
    pendingScene = found;
  } else if (found->callback) {
    found->callback(SceneEnter);
  }
}

void BeginTransition() {
  // The wipe paints over the picture last shown, so the back buffer must start with it.
  CopyFrontToBack();
  transitionActive = -1;
  transitionProgress = 0;
  transitionParity = 0;
  pendingScene = nullptr;
}

void DrawTransition() {
  float p = transitionProgress;
  if (p < 9) {
    int b = (int)p;
    int columns = screenWidth / 16;
    int rows = screenHeight / 16;
    for (int k = 0; k < columns; ++k) FrameRect(b + 16 * k, 0, 2 * (16 - b), screenHeight, 0);
    for (int i = 0; i < rows; ++i) FrameRect(0, b + 16 * i, screenWidth, 2 * (16 - b), 0);
    // The factor is pi / 16, so the sine reaches 1 at progress 8, where each side covers half the
    // screen, 320 of 640 pixels.
    double s = std::sin(p * 0.196349540875);
    int e = (int)(s * (screenWidth / 2));
    int f = (int)(s * (screenHeight / 2));
    FillRect(0, 0, e, screenHeight, 0);
    FillRect(screenWidth - e, 0, e, screenHeight, 0);
    FillRect(0, 0, screenWidth, f, 0);
    FillRect(0, screenHeight - f, screenWidth, f, 0);
  } else {
    FillRect(0, 0, screenWidth, screenHeight, 0);
  }
  // Each step is drawn on two successive calls, so both buffers of the flip chain receive it.
  if (transitionParity == 0) {
    transitionParity = 1;
    return;
  }
  // Capped at 1 so a slow frame cannot skip steps. At full steps it takes 17 advances, or 34
  // calls, to pass 16.
  transitionProgress += frameStep > 1 ? 1.0f : frameStep;
  if (transitionProgress > 16) {
    // Cleared before the enter call, so a switch made from there enters its scene directly.
    transitionActive = 0;
    if (pendingScene && pendingScene->callback) pendingScene->callback(SceneEnter);
  }
  transitionParity = 0;
}

void RunScene() {
  if (transitionActive) {
    DrawTransition();
  } else if (currentScene && currentScene->callback) {
    currentScene->callback(SceneFrame);
  }
}

void ResetScenes() {
  for (Scene& s : sceneTable) s = Scene{};
  sceneCount = 0;
  currentScene = nullptr;
  pendingScene = nullptr;
  transitionActive = 0;
  transitionProgress = 0;
  transitionParity = 0;
}
