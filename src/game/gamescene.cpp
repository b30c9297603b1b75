// The game scene.
#include "game/gamescene.h"

Image* spriteSheet;
Image* blockSheet;
Image* fontSheet;
Image* backgroundImage;
Image* worldGemSheet;

int levelStartScore;
float endCountdown;
int levelWon;
int giveUpRequest;
int levelSkipEnabled;
int lidOpen;
float lidOffset;
float pocketPhase;
float pocketFrame;
Star stars[256];

void GameScene(int) {}
void LoadGameGraphics() {}
void SetUpLevel(int) {}
void RestoreLevelScore() {}
void LoseMarble() {}
void CompleteLevel() {}
void UpdatePocket() {}
void DrawGameHud() {}
void InitStars() {}
void UpdateStars() {}
