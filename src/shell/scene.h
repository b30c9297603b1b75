// Scenes: the title, menu, game, editor and quit screens, each one callback,
// and the one transition between them, a wipe to black.
#pragma once

enum SceneCall { SceneEnter = 0, SceneFrame = 1, SceneLeave = 2 };

typedef void (*SceneCallback)(int call);

struct Scene {
  const char* name;        // as registered; not copied
  SceneCallback callback;  // may be null
};

extern Scene* currentScene;
extern Scene* pendingScene;
extern int transitionActive;
extern float transitionProgress;
extern int transitionParity;

Scene* RegisterScene(const char* name, SceneCallback callback);
void SwitchScene(SceneCallback callback);
void BeginTransition();
void RunScene();
void DrawTransition();
// Forgets every registered scene (tests, and a second run in one process).
void ResetScenes();
