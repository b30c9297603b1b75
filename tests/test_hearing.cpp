// What the player hears: the songs and effects the scenes ask of the null
// mixer, on a walk through the whole game and for each event that sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "data/image.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "display/text.h"
#include "frontend/screens.h"
#include "frontend/tips.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/play.h"
#include "support/player.h"

namespace {

typedef std::vector<std::string> Lines;

// Clicks the "Yes!" of the open requester.
void ConfirmRequester() {
  int x, y, w, h;
  // ASSERT in a helper returns from the helper only, so if no requester is open the caller goes on
  // and has to fail on its own checks.
  ASSERT_TRUE(RequesterRect(&x, &y, &w, &h));
  int c = StringWidth(GetText(TextYes), FindImage("Graphics/Fonts.gfx"), 0, -1);
  // The sum takes a button c + 10 wide that begins at x + w - c - 20, so it ends 10 short of the
  // right edge, and adds half its width. With x + w = 400 and c = 40, bx is 340 + 25 = 365. The
  // click lands 11 below the requester's last row.
  int bx = x + w - c - 20 + (c + 10) / 2, by = y + h - 1 + 11;
  play::MoveTo(bx, by);
  play::Frame();  // the requester sees the pointer on its button
  play::Click();
}

void ClickAt(int x, int y) {
  play::MoveTo(x, y);
  play::Click();
}

// One step of a walk through the game: what the player does, the scene it
// leads to (null: the scene stays) and what is heard meanwhile.
struct Step {
  const char* what;
  void (*act)();
  player::SceneCall leadsTo;
  Lines heard;
};

}  // namespace

TEST(Hearing, TitleMenuGameAndBackWithTheMusicKey) {
  // Each step starts where the one before ended, both in the scene and in whether the music is on,
  // so steps cannot be moved or left out. M turns the music off in the third step, on in the fifth
  // and off in the eighth.
  const Step walk[] = {
      {"the title appears", [] { player::Enter(TitleScene); }, nullptr, {"Progress.wav"}},
      {"a click: the menu and its song", [] { ClickAt(320, 240); }, ProgressScene,
       {"song stop VANT_IN.IT", "song stop VANTREL.IT", "song play VANT_IN.IT"}},
      {"M on the menu: the music stops", [] { play::PressKey(77); }, nullptr,
       {"song stop VANT_IN.IT"}},
      {"Start: the game begins without music", [] { ClickAt(560, 462); }, GameScene,
       {"Start.wav", "song stop VANT_IN.IT", "LevelBegin.wav"}},
      {"M in the game: the game's song", [] { play::PressKey(77); }, nullptr,
       {"song stop VANTREL.IT", "song play VANTREL.IT"}},
      {"the back button: the menu's song again", [] { ClickAt(50, 450); }, ProgressScene,
       {"Back.wav", "song stop VANT_IN.IT", "song stop VANTREL.IT", "song play VANT_IN.IT"}},
      {"Start with the music on: the game's song replaces the menu's",
       [] { ClickAt(560, 462); }, GameScene,
       {"Start.wav", "song stop VANT_IN.IT", "song play VANTREL.IT", "LevelBegin.wav"}},
      {"M in the game: silence again", [] { play::PressKey(77); }, nullptr,
       {"song stop VANTREL.IT"}},
      {"Escape in the game: the menu, silent", [] { play::PressKey(27); }, ProgressScene,
       {"Back.wav", "song stop VANT_IN.IT", "song stop VANTREL.IT"}},
      {"Escape on the menu asks, Yes! ends the game",
       [] { play::PressKey(27); ConfirmRequester(); }, QuitScene, {"Start.wav", "Click.wav"}},
  };
  player::SetUp();
  player::MakeLists();
  musicOn = 1;
  play::MoveTo(320, 240);
  for (const Step& step : walk) {
    SCOPED_TRACE(step.what);
    // Cleared before the act and read only once the new scene runs, so the list covers both the
    // leaving and the entering. Its order counts too.
    play::ClearSounds();
    step.act();
    if (step.leadsTo) {
      ASSERT_TRUE(player::RunUntilIn(step.leadsTo));
    }
    EXPECT_EQ(player::Heard(), step.heard);
  }
  // One more frame for the quit scene to ask for the end. The flag is cleared afterwards, so later
  // tests do not start with it set.
  play::Frame();
  EXPECT_TRUE(quitRequested);
  quitRequested = 0;
}

// ---- Each event and its sound --------------------------------------------------------

namespace {

// Row 3 of a level; the other rows are holes.
play::Level Row(const char* row3) {
  return {"........", "........", "........", row3, "........", "........", "........", "........"};
}

void Play(const char* row3) {
  play::LoadWorld({Row(row3)});
  play::StartLevel(0);
}

void OnTheMenu() {
  player::MakeLists();
  play::MoveTo(620, 300);
  player::Enter(ProgressScene);
}

// sound is the address of a global pointer and not its value, because the table is built before
// any test has set up the game. The test reads the pointer only after setUp and act have run.
struct SoundEvent {
  const char* what;
  void (*setUp)();
  void (*act)();
  Sample** sound;
};

// List rows are aimed at by their middle: 127 + 18 + 9 is the list's top, one row of 18 skipped
// and half a row, so y 154 is in the second row. The worlds use rows of 48 in the same way: 60 +
// 48 + 24 = 132.
const SoundEvent events[] = {
    {"the title appears", [] { play::SetUp(); }, [] { player::Enter(TitleScene); }, &sndProgress},
    {"the back button", [] { Play("S##E...."); }, [] { ClickAt(50, 450); }, &sndBack},
    {"Escape in the game", [] { Play("S##E...."); }, [] { play::PressKey(27); }, &sndBack},
    {"the marble meets an arrow", [] { Play("S>#....."); },
     [] { play::DragMarbleTo(2, 3); play::RunUntilIdle(); }, &sndArrow},
    {"the marble falls off an arrow", [] { Play("S>......"); },
     [] { play::DragMarbleTo(1, 3); play::Frames(200); }, &sndFall},
    {"the marble meets a bomb", [] { Play("SB#....."); },
     [] { play::DragMarbleTo(1, 3); play::RunUntilIdle(); }, &sndBomb},
    {"the marble meets a skull", [] { Play("SX#....."); },
     [] { play::DragMarbleTo(1, 3); play::Frames(200); }, &sndSkull},
    {"the other tab", OnTheMenu, [] { ClickAt(60, 300); }, &sndSwap},
    {"a save slot", OnTheMenu, [] { ClickAt(100, 127 + 18 + 9); }, &sndClick},
    {"a language", OnTheMenu, [] { ClickAt(100, 327 + 18 + 9); }, &sndClick},
    {"a help topic", OnTheMenu,
     [] { ClickAt(60, 300); play::ClearSounds(); ClickAt(100, 327 + 2 * 18 + 9); }, &sndClick},
    {"a world", OnTheMenu, [] { ClickAt(450, 60 + 48 + 24); }, &sndClick},
    {"a level row", OnTheMenu, [] { ClickAt(450, 223 + 26); }, &sndClick},
    {"Yes! on the delete requester", OnTheMenu,
     [] { ClickAt(80, 105); play::ClearSounds(); ConfirmRequester(); }, &sndClick},
};

}  // namespace

TEST(Hearing, EveryEventHasItsSound) {
  player::SetUp();
  for (const SoundEvent& e : events) {
    SCOPED_TRACE(e.what);
    e.setUp();
    // setUp may make sounds of its own, and exactly one play of the sample is expected from the
    // act.
    play::ClearSounds();
    e.act();
    ASSERT_NE(*e.sound, nullptr);
    EXPECT_EQ(play::Played(*e.sound), 1) << e.what;
    // An event may leave a scene change, a requester or a tip behind. Dropping them here lets the
    // next event start with nothing pending.
    transitionActive = 0;
    pendingScene = nullptr;
    CloseRequester();
    HideTip();
  }
}
