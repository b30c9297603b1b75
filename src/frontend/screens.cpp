// The title, menu ("Progress") and quit scenes.
#include "frontend/screens.h"

int quitChosen = 0;
float titleTimer = 0;
float blinkTimer = 0;
Image* worldIcons = nullptr;
Image* progressSheet = nullptr;
Surface* miniatureSurface = nullptr;
int miniaturesDrawn = 0;
int miniatureSize[2][64];

void TitleScene(int) {}
void ProgressScene(int) {}
void QuitScene(int) {}
void MenuActor(Actor*) {}
void BuildWorldIcons() {}
void FreeWorldIcons() {}
void CreateMiniatureSurface() {}
void FreeMiniatureSurface() {}
void DrawMiniatures() {}
void RebuildLevelRows() {}
void DeleteGameConfirmed() {}
void QuitConfirmed() {}
