// The game scene: its pictures, the set-up of a level, the HUD with the
// give-up pocket and the back button, the star field, scoring and the
// level flow (restart, next level, leaving).
#include "game/gamescene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound.h"
#include "data/files.h"
#include "data/image.h"
#include "data/language.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "display/text.h"
#include "frontend/editor.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/scene.h"
#include "shell/shell.h"

Image* spriteSheet = nullptr;
Image* blockSheet = nullptr;
Image* fontSheet = nullptr;
Image* backgroundImage = nullptr;
// The world's own gem animation, or null.
Image* worldGemSheet = nullptr;

// The score when the level was set up; losing or leaving goes back to it.
int levelStartScore = 0;
// Time units until the attempt ends; negative: not running.
float endCountdown = -1;
// The running countdown leads to the next level rather than a restart.
int levelWon = False;
// Set by the pocket or Space; the marble acts on it and clears it.
int giveUpRequest = False;
// Enables the click on the rightmost pixel column that skips a level.
int levelSkipEnabled = True;
// The give-up pocket's lid is opening or open.
int lidOpen = False;
// 0 to 24: how far each lid half has moved.
float lidOffset = 0;
// Phase of the marble rolling in the pocket, and its frame.
float pocketPhase = 0;
float pocketFrame = 32;
Star stars[256];

namespace {

// Raised when this frame's call has switched scenes, so nothing after the
// switch acts on the attempt that has ended.
int sceneLeft = False;

// The band of the pocket, as a clip record.
Actor pocketClip;

// An empty level, for a scene entered without a world.
const int emptyLevel[64] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The training tips' first stage for each of the training world's levels.
const int trainingStages[7] = {1, 10, 20, 30, 40, 50, 60};

// The HUD's numbers for the score font, which holds only the digits (the
// frames of its other codes carry body-text letters). A count below zero,
// such as the blocks left once the last block has gone, shows as 0.
void FormatCounter(char* out, size_t size, int value) {
  std::snprintf(out, size, "%d", value < 0 ? 0 : value);
}

void LeaveFor(SceneCallback scene) {
  RestoreLevelScore();
  BeginTransition();
  SwitchScene(scene);
  sceneLeft = True;
}

void EnterGame() {
  LoadGameGraphics();
  SetUpLevel(GetCurrentLevel());
  trainingLock = False;
  tipStage = 0;
  float tipDelay = 0;
  int level = GetCurrentLevel();
  if (CurrentWorld != nullptr && CurrentWorld->number == -10) {
    if (level >= 0 && level < 7) tipStage = trainingStages[level];
    tipDelay = 40;
  } else if (CurrentWorld != nullptr && CurrentWorld->number > 500) {
    if (level == 0) tipStage = 999;
    tipDelay = 40;
  }
  if (Actor* tips = NewLogicActor(TrainingTipActor)) tips->delay = tipDelay;
  NewActorAt(CursorBehaviour, 0, 0);
  MusicEnterGame();
  PlayIfLoaded(sndLevelBegin);
}

void GameFrame() {
  sceneLeft = False;
  if (KeyPressed(77)) MusicGameKey();
  if (MouseLeftClicked() || MouseRightClicked()) DismissTipOnClick();
  if (backgroundImage != nullptr && backgroundImage->surface != nullptr) {
    // A world's own background may be smaller than the screen; only the
    // part it has is copied.
    Surface* picture = backgroundImage->surface;
    BlitOpaque(0, 0, picture, 0, 0, std::min(screenWidth, picture->width),
               std::min(screenHeight, picture->height));
  }
  UpdateStars();
  DrawGameHud();
  if (sceneLeft) return;

  if (levelSkipEnabled && MouseLeftClicked() && cursorX == screenWidth - 1) {
    NextLevel();
    return;
  }

  if (endCountdown >= 0) {
    endCountdown -= frameStep;
    if (endCountdown < 0) {
      if (levelWon) {
        // The training world's last level: the menu will say a closing word.
        if (CurrentWorld != nullptr && CurrentWorld->number == -10 &&
            GetCurrentLevel() == CurrentWorld->levelCount - 1)
          TrainingWorldFinished();
        NextLevel();
      } else {
        SwitchScene(GameScene);
      }
      return;
    }
  }

  if (CurrentWorld != nullptr && CurrentWorld->number > 500 && KeyPressed(112))
    LeaveFor(ConstructionKitScene);
}

}  // namespace

void GameScene(int call) {
  switch (call) {
    case SceneEnter:
      EnterGame();
      break;
    case SceneFrame:
      GameFrame();
      break;
    case SceneLeave:
      DismissTipOnClick();
      // Only the marble clears the drag; with the marble gone the pointer
      // would otherwise carry a marble into the next scene.
      dragMarble = False;
      break;
  }
}

void LoadGameGraphics() {
  BeginImageReload();
  worldGemSheet = nullptr;
  std::string gfxPath, bkdPath;
  if (CurrentWorld != nullptr && CurrentWorld->path != nullptr &&
      std::strlen(CurrentWorld->path) >= 3) {
    std::string base(CurrentWorld->path, std::strlen(CurrentWorld->path) - 3);
    gfxPath = base + "gfx";
    bkdPath = base + "bkd";
  }
  if (!gfxPath.empty() && FileExists(gfxPath.c_str())) worldGemSheet = LoadImageQor(gfxPath.c_str(), 0);
  if (!bkdPath.empty() && FileExists(bkdPath.c_str()))
    backgroundImage = LoadImageQor(bkdPath.c_str(), -1);
  else
    backgroundImage = LoadImageQor("Graphics/Default.bkd", -1);
  blockSheet = LoadImageQor("Graphics/Blocks.gfx", 0);
  spriteSheet = LoadImageQor("Graphics/Sprites.gfx", 0);
  fontSheet = LoadImageQor("Graphics/Fonts.gfx", 0);
  EndImageReload(True);
  for (Image* sheet : {blockSheet, spriteSheet, fontSheet}) RequireFrames(sheet);
}

void SetUpLevel(int level) {
  endCountdown = -1;
  board.gemTotal = 0;
  board.gemsTaken = 0;
  levelWon = False;
  levelStartScore = GetScore();
  board.swapCount = 0;
  if (CurrentWorld != nullptr && level >= 0 && level < WorldLevels)
    BuildBoard(&CurrentWorld->cells[level * LevelCells]);
  else
    BuildBoard(emptyLevel);
  targetMarker = NewSpriteActor(nullptr, 0, -100, spriteSheet, 82, 0);
  pickMarker = NewSpriteActor(nullptr, 0, -100, spriteSheet, 84, 0);
  NewActorAt(MarbleBehaviour, startX, startY);
}

void RestoreLevelScore() { SetScore(levelStartScore); }

void LoseMarble() {
  endCountdown = 50;
  RestoreLevelScore();
}

void CompleteLevel() {
  endCountdown = 100;
  levelWon = True;
  int swapBonus = 10 * (board.blockCount - board.swapCount);
  if (swapBonus < 0) swapBonus = 0;
  AddScore(500 + 50 * board.blocksLeft + swapBonus);
  PlayIfLoaded(sndLevelCompleted);
}

void UpdatePocket() {
  pocketPhase += frameStep * 0.7f;
  if (pocketPhase >= 30) pocketPhase -= 30;
  pocketFrame = (float)(32 + rollFrames[(int)pocketPhase % 30]);

  if (lidOpen && lidOffset < 24) {
    lidOffset += 2 * frameStep;
    if (lidOffset > 24) lidOffset = 24;
  }
  if (!lidOpen && lidOffset > 0) {
    lidOffset -= frameStep;
    if (lidOffset < 0) lidOffset = 0;
  }

  if (MouseIn(41, 298, 60, 60)) {
    if (!lidOpen) {
      lidOpen = True;
      PlayIfLoaded(sndOpenDoor);
    }
    if (MouseLeftClicked() || MouseRightClicked()) giveUpRequest = True;
  } else if (lidOffset >= 24 && lidOpen) {
    lidOpen = False;
    PlayIfLoaded(sndCloseDoor);
  }

  if (KeyPressed(32)) giveUpRequest = True;
}

void DrawGameHud() {
  UpdatePocket();

  DrawFrame(nullptr, 38, 439, spriteSheet, 85);
  DrawFrame(nullptr, 24, 14, spriteSheet, 80);
  DrawFrame(nullptr, 24, 252, spriteSheet, 81);

  pocketClip.clipLeft = 0;
  pocketClip.clipRight = screenWidth - 1;
  pocketClip.clipTop = 299;
  pocketClip.clipBottom = 357;
  int lid = (int)lidOffset;
  DrawFrame(&pocketClip, 47, 305, spriteSheet, (int)pocketFrame);
  DrawFrame(&pocketClip, 55, 315, spriteSheet, 91);
  DrawFrame(&pocketClip, 116, 305, spriteSheet, 32);
  DrawFrame(&pocketClip, 40, 297 - lid, spriteSheet, 87);
  DrawFrame(&pocketClip, 40, 324 + lid, spriteSheet, 88);
  DrawFrame(&pocketClip, 108, 297, spriteSheet, 89);
  DrawFrame(&pocketClip, 108, 324, spriteSheet, 90);

  char number[32];
  FormatCounter(number, sizeof number, GetScore());
  DrawStringRight(nullptr, 160, 157, number, fontSheet, 208, 0);
  if (MouseIn(44, 152, 125, 30)) ShowTip(100, 150, GetText(TextScoreTips), 1, True);

  DrawStringCentred(nullptr, 71, 275, GetText(TextGiveUp), fontSheet, 236, -1);
  DrawStringCentred(nullptr, 76, 368, GetText(TextSwaps), fontSheet, 236, -1);
  DrawStringCentred(nullptr, 135, 368, GetText(TextLeft), fontSheet, 236, -1);
  FormatCounter(number, sizeof number, board.swapCount);
  DrawStringCentred(nullptr, 76, 395, number, fontSheet, 208, -1);
  FormatCounter(number, sizeof number, board.blocksLeft);
  DrawStringCentred(nullptr, 135, 395, number, fontSheet, 208, -1);

  int back = KeyPressed(27);
  if (MouseIn(38, 439, 40, 22)) {
    ShowTip(50, 437, GetText(TextBackTips), 1, True);
    DrawFrame(nullptr, 38, 439, spriteSheet, 86);
    if (MouseLeftReleased()) back = True;
  }
  if (back) {
    LeaveFor(ProgressScene);
    PlayIfLoaded(sndBack);
  }
}

void InitStars() {
  float a = 0, b = 0;
  int s = 64;
  for (Star& star : stars) {
    a += 89;
    if (a >= screenWidth) a -= screenWidth;
    float x = a + 128 * (float)RandomUnit();
    if (x >= screenWidth) x -= screenWidth;
    a = x;
    b += 7;
    if (b >= screenHeight) b -= screenHeight;
    s += 10;
    if (s > 200) s = 64;
    star.x = x;
    star.y = b;
    star.speed = (float)RandomUnit() + 0.1f;
    star.colour = PackColour(s - 48, s - 48, s + 48, screenDepth);
  }
}

void UpdateStars() {
  if (screenDepth != 15 && screenDepth != 16) return;
  int pitch = ScreenPitch();
  uint16_t* p = LockScreen(0, 0, screenWidth, screenHeight);
  if (p == nullptr) return;
  for (Star& star : stars) {
    int x = (int)star.x, y = (int)star.y;
    // A star outside the screen (a smaller screen than at start-up) is
    // moved on but not drawn.
    if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight)
      p[pitch * y + x] = (uint16_t)star.colour;
    star.x += frameStep * star.speed;
    if (star.x >= screenWidth) star.x = 0;
  }
  UnlockScreen();
}
