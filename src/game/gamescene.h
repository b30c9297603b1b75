// The game scene: loading its pictures, setting up a level, the HUD, the
// pocket, the star field, scoring and the level flow.
#pragma once

struct Image;

extern Image* spriteSheet;
extern Image* blockSheet;
extern Image* fontSheet;
extern Image* backgroundImage;
extern Image* worldGemSheet;

extern int levelStartScore;
extern float endCountdown;
extern int levelWon;
extern int giveUpRequest;
extern int levelSkipEnabled;
extern int lidOpen;
extern float lidOffset;
extern float pocketPhase;
extern float pocketFrame;

struct Star {
  float x, y;
  float speed;
  int colour;
};
extern Star stars[256];

void GameScene(int call);
void LoadGameGraphics();
void SetUpLevel(int level);
void RestoreLevelScore();
void LoseMarble();
void CompleteLevel();
void UpdatePocket();
void DrawGameHud();
void InitStars();
void UpdateStars();
