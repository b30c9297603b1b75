// The title, menu ("Progress") and quit scenes.
#pragma once

struct Image;
struct Surface;
struct Actor;

extern int quitChosen;
extern float titleTimer;
extern float blinkTimer;
extern Image* worldIcons;
extern Image* progressSheet;  // "Graphics/Progress.gfx"
// Level rows read it as 50-pixel cells, twelve across, so level 13 comes from (50, 50); while
// null, no miniature is blitted.
extern Surface* miniatureSurface;
extern int miniaturesDrawn;
// Width in [0][level], height in [1][level], in 5-pixel units: 10 spans a 50-pixel cell.
extern int miniatureSize[2][64];

void TitleScene(int call);
void ProgressScene(int call);
void QuitScene(int call);
void MenuActor(Actor* actor);
void BuildWorldIcons();
void FreeWorldIcons();
void CreateMiniatureSurface();
void FreeMiniatureSurface();
void DrawMiniatures();
void RebuildLevelRows();
void DeleteGameConfirmed();
void QuitConfirmed();
