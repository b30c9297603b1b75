// The level editor scene, "ConstructionKit".
#pragma once

struct World;

extern int paletteX, paletteY, paletteTarget;
extern int swapCell;
extern World* editWorld;
extern char worldNameBuffer[256];
extern char solveText[64];
extern long editorSolveLimit;

void ConstructionKitScene(int call);
int EditorButton(const char* label, int x, int y);
void EditorNameField(const char* label, World* world, int x, int y);
void CommitWorldName();
void ScrollLevel(int dx, int dy);
// Stops the solver working for the editor, if it is, and forgets its answer.
void StopEditorSolve();
