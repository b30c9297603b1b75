// The game scene: scoring, the level flow, pictures, the HUD's pocket and
// back button, F1, tips by world and the star field.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sound.h"
#include "data/gfx.h"
#include "data/image.h"
#include "data/savegame.h"
#include "data/world.h"
#include "display/display.h"
#include "display/draw.h"
#include "frontend/editor.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/gamescene.h"
#include "game/marble.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/random.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/play.h"

namespace {

const play::Level plain = {"........", "........", "........", "S##E....",
                           "........", "........", "........", "........"};

// The tests share the game's globals, so one that starts a scene change must drop it before it
// ends. Otherwise a later check that no transition is running would see this one.
void EndTransition() {
  transitionActive = 0;
  pendingScene = nullptr;
}

}  // namespace

TEST(GameScene, CompletionBonus) {
  struct Case {
    int blocks, swaps, left, bonus;
  };
  // The expected values fit 500, plus 50 for each block left, plus 10 for each swap below the
  // block count. With 20 blocks, 3 swaps and 9 left that is 500 + 450 + 170 = 1120. With 25 swaps
  // the last part is zero and not minus 50, which gives 950.
  const Case cases[] = {{20, 3, 9, 1120}, {20, 25, 9, 950}, {20, 20, 0, 500}, {10, 0, 9, 1050}};
  play::LoadWorld({plain}, 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bonus);
    SetScore(100);
    board.blockCount = c.blocks;
    board.swapCount = c.swaps;
    board.blocksLeft = c.left;
    // CompleteLevel leaves the flag set, so without this reset the later cases could not tell
    // whether the call set it.
    levelWon = False;
    CompleteLevel();
    EXPECT_EQ(GetScore(), 100 + c.bonus);
    EXPECT_FLOAT_EQ(endCountdown, 100);
    EXPECT_TRUE(levelWon);
  }
  // A lost marble puts the score back to this value. 40 differs from the 1150 the last case left,
  // so the check shows a real restore.
  levelStartScore = 40;
  LoseMarble();
  EXPECT_EQ(GetScore(), 40);
  EXPECT_FLOAT_EQ(endCountdown, 50);
  EXPECT_TRUE(levelWon);  // only the set-up clears it
}

TEST(GameScene, SetUpOrderAndCounters) {
  play::LoadWorld({plain}, 1, 77);
  board.swapCount = 5;
  play::StartLevel(0, false);
  EXPECT_EQ(levelStartScore, 77);
  EXPECT_EQ(board.swapCount, 0);
  EXPECT_FLOAT_EQ(endCountdown, -1);
  EXPECT_FALSE(levelWon);
  // Blocks, the two markers, the marble, the tip actor, the pointer.
  int slot = 0;
  // Blocks take pool slots in cell order with no gaps, so slot ends as the number of blocks and
  // the other actors are found relative to it, whatever the level holds.
  for (int i = 0; i < 64; i++) {
    if (board.cellBlock[i] == nullptr) continue;
    EXPECT_EQ(board.cellBlock[i], &actorPool[slot]);
    slot++;
  }
  EXPECT_EQ(targetMarker, &actorPool[slot]);
  EXPECT_EQ(pickMarker, &actorPool[slot + 1]);
  EXPECT_FLOAT_EQ(targetMarker->frame, 82);
  EXPECT_FLOAT_EQ(pickMarker->frame, 84);
  EXPECT_EQ(actorPool[slot + 2].behaviour, MarbleBehaviour);
  EXPECT_EQ(actorPool[slot + 3].behaviour, TrainingTipActor);
  EXPECT_EQ(actorPool[slot + 4].behaviour, CursorBehaviour);
  EXPECT_FLOAT_EQ(actorPool[slot + 3].delay, 0);  // an ordinary world
}

TEST(GameScene, LastLevelCompletedGoesBackToTheMenu) {
  play::LoadWorld({{"........", "........", "........", "S#E.....", "........", "........",
                    "........", "........"}},
                  1, 0);
  play::StartLevel(0);
  play::DragMarbleTo(2, 3);
  play::RunUntilIdle();
  ASSERT_TRUE(levelWon);
  // A completed level sets endCountdown to 100. These frames use it up and nothing happens yet;
  // the frame after them starts the change.
  play::Frames(100);
  EXPECT_FALSE(transitionActive);
  play::Frame();
  EXPECT_TRUE(transitionActive);
  ASSERT_NE(pendingScene, nullptr);
  EXPECT_EQ(pendingScene->callback, ProgressScene);
  // The world has one level, so there is none to go on to: the current level stays 0 and the best
  // level becomes 1.
  EXPECT_EQ(GetCurrentLevel(), 0);
  EXPECT_EQ(CurrentGame->bestLevel[0], 1);
  EndTransition();
}

TEST(GameScene, BackButtonLeavesWithTheStartScore) {
  play::LoadWorld({{"........", "........", "........", "Sc#.....", "........", "........",
                    "........", "........"}},
                  1, 10);
  play::StartLevel(0);
  play::DragMarbleTo(1, 3);
  play::RunUntilIdle();
  EXPECT_EQ(GetScore(), 35);
  play::MoveTo(50, 450);
  play::Press();
  play::Frame();
  EXPECT_FALSE(transitionActive);  // the release leaves, not the press
  play::Release();
  play::Frame();
  EXPECT_TRUE(transitionActive);
  EXPECT_EQ(GetScore(), 10);
  EXPECT_EQ(pendingScene->callback, ProgressScene);
  EndTransition();
}

TEST(GameScene, F1OpensTheEditorOnlyInPlayerMadeWorlds) {
  // World numbers 500 and 501 sit on either side of the border: the key does nothing in the first
  // and opens the editor in the second.
  play::LoadWorld({plain}, 500, 0);
  play::StartLevel(0);
  play::PressKey(112);
  EXPECT_FALSE(transitionActive);

  play::LoadWorld({plain}, 501, 30);
  play::StartLevel(0);
  SetScore(90);
  play::PressKey(112);
  EXPECT_TRUE(transitionActive);
  EXPECT_EQ(pendingScene->callback, ConstructionKitScene);
  EXPECT_EQ(GetScore(), 30);
  EndTransition();
}

TEST(GameScene, TipStagesByWorldAndLevel) {
  struct Case {
    int number, level, stage;
    float delay;
  };
  // In world -10 the checked levels 1, 3 and 6 start at stage ten times their number, level 0 at
  // stage 1 and level 7 at none. World 501 has its hint, stage 999, on level 0 and not on level 1.
  // The delay follows the world and not the stage: it is 40 even where those worlds have stage 0.
  const Case cases[] = {{-10, 0, 1, 40},  {-10, 1, 10, 40}, {-10, 3, 30, 40}, {-10, 6, 60, 40},
                        {-10, 7, 0, 40},  {501, 0, 999, 40}, {501, 1, 0, 40},  {3, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number * 100 + c.level);
    play::LoadWorld(std::vector<play::Level>(8, plain), c.number, 0);
    trainingLock = True;
    play::StartLevel(c.level, false);
    EXPECT_EQ(tipStage, c.stage);
    EXPECT_FALSE(trainingLock);
    Actor* tips = nullptr;
    for (int i = 0; i <= maxUsedActor; i++)
      if (actorPool[i].inUse && actorPool[i].behaviour == TrainingTipActor) tips = &actorPool[i];
    ASSERT_NE(tips, nullptr);
    EXPECT_FLOAT_EQ(tips->delay, c.delay);
  }
  HideTip();
}

TEST(GameScene, EditorHintOpensAfter40Units) {
  play::LoadWorld({plain}, 600, 0);
  play::MoveTo(300, 100);  // away from the HUD's hover tips
  HideTip();
  play::StartLevel(0, false);
  // The delay of 40 runs down by one a frame. The hint opens on frame 41, and opening moves
  // tipStage from 999 to 1000.
  play::Frames(40);
  EXPECT_FALSE(TipShown());
  play::Frame();
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(tipStage, 1000);
  HideTip();
}

TEST(GameScene, PocketLidOpensFullyThenCloses) {
  play::LoadWorld({plain}, 1, 0);
  play::StartLevel(0);
  lidOpen = False;
  lidOffset = 0;
  play::ClearSounds();
  play::MoveTo(60, 320);
  // This frame opens the lid but does not move it yet. From the next one it moves by 2 a frame, so
  // 11 frames give 22, and at 24 it is fully open.
  play::Frame();
  EXPECT_TRUE(lidOpen);
  play::MoveTo(300, 100);  // away at once
  play::Frames(11);
  EXPECT_TRUE(lidOpen);
  EXPECT_FLOAT_EQ(lidOffset, 22);
  // Fully open, and in the same frame it starts to close.
  play::Frame();
  EXPECT_FLOAT_EQ(lidOffset, 24);
  EXPECT_FALSE(lidOpen);
  // Closing is slower, 1 a frame: 24 goes to 14 in ten frames, and twenty more stop at 0 and do
  // not pass below it.
  play::Frames(10);
  EXPECT_FLOAT_EQ(lidOffset, 14);
  play::Frames(20);
  EXPECT_FLOAT_EQ(lidOffset, 0);
  EXPECT_NE(play::Marble(), nullptr);  // hovering never gives up
  EXPECT_EQ(play::Played(sndOpenDoor), 1);
  EXPECT_EQ(play::Played(sndCloseDoor), 1);
}

TEST(GameScene, CompanionPicturesBesideTheWorldFile) {
  play::LoadWorld({plain}, 1, 0);
  LoadGameGraphics();
  EXPECT_EQ(worldGemSheet, nullptr);
  EXPECT_EQ(backgroundImage, FindImage("Graphics/Default.bkd"));
  ASSERT_NE(blockSheet, nullptr);
  EXPECT_EQ(blockSheet, FindImage("Graphics/Blocks.gfx"));
  EXPECT_EQ(spriteSheet, FindImage("Graphics/Sprites.gfx"));
  EXPECT_EQ(fontSheet, FindImage("Graphics/Fonts.gfx"));

  std::vector<uint8_t> pixels(64 * 64 * 3, 0);
  std::vector<SpriteFrame> frames(20, SpriteFrame{0, 0, 48, 48, 0, 0, 48, 48, 0});
  ASSERT_TRUE(SaveGFX("Worlds/Play.gfx", 64, 64, 24, 0, pixels.data(), nullptr, 20, frames.data()));
  ASSERT_TRUE(SaveGFX("Worlds/Play.bkd", 64, 64, 24, 0, pixels.data(), nullptr, 1, frames.data()));
  LoadGameGraphics();
  ASSERT_NE(worldGemSheet, nullptr);
  EXPECT_EQ(worldGemSheet, FindImage("Worlds/Play.gfx"));
  EXPECT_EQ(backgroundImage, FindImage("Worlds/Play.bkd"));
  // Played with them: the small background is copied as far as it goes,
  // and the gems come from the world's sheet.
  CurrentWorld->gemFrameCount = 8;
  CurrentWorld->cells[1] = CellGem;
  for (int i = 0; i < 2; i++) {  // both buffers of the flip chain
    // A colour that is not black, so the black counted below can only have been drawn since.
    FillRect(0, 0, screenWidth, screenHeight, 0x1234);
    FlipScreen();
  }
  play::MoveTo(300, 300);  // the pointer away from the corner
  play::StartLevel(0);
  ASSERT_NE(board.cellBlock[1], nullptr);
  EXPECT_EQ(board.cellBlock[1]->image, worldGemSheet);
  // Left of the HUD the picture's black shows (but for a star or two).
  uint16_t* p = LockScreen(0, 0, screenWidth, screenHeight);
  ASSERT_NE(p, nullptr);
  int black = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 24; x++) black += p[ScreenPitch() * y + x] == 0;
  UnlockScreen();
  EXPECT_GE(black, 24 * 64 - 10);
  CurrentWorld->gemFrameCount = 0;
  std::filesystem::remove("Worlds/Play.gfx");
  std::filesystem::remove("Worlds/Play.bkd");
  LoadGameGraphics();
  EXPECT_EQ(worldGemSheet, nullptr);
  EXPECT_EQ(FindImage("Worlds/Play.gfx"), nullptr);  // dropped by the reload
}

TEST(GameScene, StarFieldIsFixedAndDrifts) {
  play::SetUp();
  // The same seed before both calls must give the same field. The first is copied because
  // InitStars fills the one global array.
  SeedRandom(0.7);
  InitStars();
  Star first[256];
  std::copy(stars, stars + 256, first);
  SeedRandom(0.7);
  InitStars();
  for (int i = 0; i < 256; i++) {
    ASSERT_FLOAT_EQ(stars[i].x, first[i].x);
    ASSERT_GE(stars[i].x, 0);
    ASSERT_LT(stars[i].x, 640);
    ASSERT_LT(stars[i].y, 480);
    ASSERT_GE(stars[i].speed, 0.1f);
    ASSERT_LT(stars[i].speed, 1.1f);
  }
  EXPECT_FLOAT_EQ(stars[0].y, 7);
  EXPECT_EQ(stars[0].colour, PackColour(26, 26, 122, screenDepth));
  EXPECT_EQ(stars[14].colour, stars[0].colour);  // 14 brightness steps

  frameStep = 1;
  Star before = stars[0];
  UpdateStars();
  EXPECT_FLOAT_EQ(stars[0].x, before.x + before.speed);
  uint16_t* p = LockScreen(0, 0, screenWidth, screenHeight);
  ASSERT_NE(p, nullptr);
  // The pixel is at the old position: a star is drawn first and moved afterwards.
  EXPECT_EQ(p[ScreenPitch() * (int)before.y + (int)before.x], (uint16_t)before.colour);
  UnlockScreen();

  int depth = screenDepth;
  // At 24 bits the star field stands still. The depth is put back afterwards, because the display
  // itself has not changed.
  screenDepth = 24;
  before = stars[0];
  UpdateStars();
  EXPECT_FLOAT_EQ(stars[0].x, before.x);
  screenDepth = depth;
}

TEST(GameScene, AClickInsideAPinnedTipOverThePocketDoesNotGiveUp) {
  play::LoadWorld({plain}, 1, 0);
  play::StartLevel(0);
  ShowTip(70, 280, "A balloon over the pocket", 0, False);
  play::MoveTo(72, 302);  // in the pocket and in the balloon's top line
  play::Frame();  // the balloon notes the pointer inside
  int l, t, w, h;
  ASSERT_TRUE(TipRect(&l, &t, &w, &h));
  // Makes sure the point lies above the balloon's lower edge. If the text were laid out smaller,
  // the click would miss the balloon and the test would prove nothing.
  ASSERT_LT(302, t + h);
  play::Click();
  EXPECT_FALSE(TipShown());
  EXPECT_NE(play::Marble(), nullptr);
  // The next click reaches the pocket.
  play::Click();
  EXPECT_EQ(play::Marble(), nullptr);
}
