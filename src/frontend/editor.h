// The level editor scene, "ConstructionKit".
#pragma once

struct World;

extern int paletteX, paletteY, paletteTarget;
extern int swapCell;
extern World* editWorld;
extern char worldNameBuffer[256];

void ConstructionKitScene(int call);
int EditorButton(const char* label, int x, int y);
void EditorNameField(const char* label, World* world, int x, int y);
void CommitWorldName();
void ScrollLevel(int dx, int dy);
