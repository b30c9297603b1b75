// The level editor scene, "ConstructionKit".
#include "frontend/editor.h"

int paletteX = -1, paletteY = 0, paletteTarget = 0;
int swapCell = -1;
World* editWorld = nullptr;
char worldNameBuffer[256];

void ConstructionKitScene(int) {}
int EditorButton(const char*, int, int) { return 0; }
void EditorNameField(const char*, World*, int, int) {}
void CommitWorldName() {}
void ScrollLevel(int, int) {}
