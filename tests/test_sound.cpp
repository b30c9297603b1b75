// The sound lists, the start-up attempts, the fixed volumes and the music
// rules of the scenes, seen through the null mixer's record of calls; and the
// generated sound files played through SDL_mixer on the dummy audio driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "platform/i_sound.h"
#include "platform/i_system.h"

namespace fs = std::filesystem;

namespace {

const char* const kSampleNames[] = {
    "Click.wav",      "Start.wav",     "Back.wav",     "OpenDoor.wav",       "CloseDoor.wav",
    "MarbleBounce.wav", "MarbleExplo.wav", "Warp.wav",   "Gem.wav",            "Arrow.wav",
    "Skull.wav",      "Bomb.wav",      "Key.wav",      "Coin.wav",           "StonesVanish.wav",
    "Pocket.wav",     "Swap.wav",      "LevelBegin.wav", "LevelCompleted.wav", "Progress.wav",
    "Fall.wav",       "buzzer.wav"};

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  std::istringstream in(I_NullSoundLog());
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

int CountLines(const std::string& prefix) {
  int n = 0;
  for (const std::string& l : LogLines())
    if (l.rfind(prefix, 0) == 0) n++;
  return n;
}

// Every link of a list agrees with its neighbours, its ends and its count,
// and the cursor is one of its records (or null only when empty).
template <typename Head, typename Record>
void ExpectConsistent(const Head& list) {
  int n = 0;
  Record* prev = nullptr;
  bool cursorSeen = false;
  for (Record* r = list.first; r; r = r->next) {
    EXPECT_EQ(r->prev, prev);
    if (r == list.cursor) cursorSeen = true;
    prev = r;
    n++;
  }
  EXPECT_EQ(list.last, prev);
  EXPECT_EQ(list.count, n);
  if (n == 0)
    EXPECT_EQ(list.cursor, nullptr);
  else
    EXPECT_TRUE(cursorSeen);
}

// Each test runs in a folder of its own holding a Sounds/ folder of small
// stand-in files, on the null mixer, with the sound state as at start-up.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    I_NullSoundRefuse(0);
    CloseSound();
    soundEnabled = 1;
    mixChannels = 32;
    musicOn = 1;
    oldDir = fs::current_path();
    dir = fs::temp_directory_path() /
          ("vantrel_sound_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "Sounds");
    for (const char* name : kSampleNames) WriteFile(name);
    WriteFile("VANT_IN.IT");
    WriteFile("VANTREL.IT");
    fs::current_path(dir);
    I_NullSoundClearLog();
  }
  void TearDown() override {
    CloseSound();
    soundEnabled = 1;
    mixChannels = 32;
    musicOn = 1;
    fs::current_path(oldDir);
    fs::remove_all(dir);
  }
  void WriteFile(const std::string& name) { std::ofstream(dir / "Sounds" / name) << "stand-in"; }
  // Starts the mixer and loads everything as the game does at start-up.
  void StartUp() {
    ASSERT_TRUE(InitSound());
    SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
    LoadGameSounds();
    ASSERT_NE(menuSong, nullptr);
    ASSERT_NE(gameSong, nullptr);
    I_NullSoundClearLog();
  }
  fs::path oldDir, dir;
};

TEST_F(SoundTest, StartUpTriesThreeTimesThenRunsSilently) {
  struct Case {
    int refusals;
    int result;
    int enabled;
    int channels;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {0, -1, 1, 32, {"init 44100 32"}},
      {1, -1, 1, 32, {"init 44100 32 refused", "init 22050 32"}},
      {2, -1, 1, 16, {"init 44100 32 refused", "init 22050 32 refused", "init 22050 16"}},
      {3, 0, 0, 16, {"init 44100 32 refused", "init 22050 32 refused", "init 22050 16 refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusals);
    mixChannels = 32;
    I_NullSoundClearLog();
    I_NullSoundRefuse(c.refusals);
    EXPECT_EQ(InitSound() != 0, c.result != 0);
    EXPECT_EQ(soundEnabled, c.enabled);
    EXPECT_EQ(mixChannels, c.channels);
    EXPECT_EQ(LogLines(), c.log);
  }
}

TEST_F(SoundTest, SilentRunCreatesNoRecordsAndCallsNothing) {
  I_NullSoundRefuse(3);
  EXPECT_FALSE(InitSound());
  I_NullSoundClearLog();
  SetVolumes(60, 100);
  LoadGameSounds();
  EXPECT_EQ(sndClick, nullptr);
  EXPECT_EQ(sndBuzzer, nullptr);
  EXPECT_EQ(menuSong, nullptr);
  EXPECT_EQ(gameSong, nullptr);
  EXPECT_EQ(LoadSample("Click.wav", 0), nullptr);
  EXPECT_EQ(FindSample("Click.wav"), nullptr);
  EXPECT_EQ(LoadSong("VANT_IN.IT"), nullptr);
  PlayIfLoaded(sndGem);
  MusicEnterMenu();
  MusicMenuKey();
  MusicMenuKey();
  MusicEnterGame();
  MusicGameKey();
  PauseSong();
  ResumeSong();
  CloseSound();
  EXPECT_EQ(SampleList.count, 0);
  EXPECT_EQ(SongList.count, 0);
  EXPECT_EQ(SampleList.first, nullptr);
  EXPECT_EQ(SongList.first, nullptr);
  EXPECT_STREQ(I_NullSoundLog(), "");
}

TEST_F(SoundTest, SameNameTwiceIsOneRecordLoadedOnce) {
  ASSERT_TRUE(InitSound());
  Sample* a = LoadSample("Gem.wav", 0);
  Sample* b = LoadSample("Coin.wav", 0);
  Sample* again = LoadSample("Gem.wav", 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(again, a);
  EXPECT_EQ(SampleList.count, 2);
  EXPECT_EQ(CountLines("sample load Gem.wav"), 1);
  // The lookup leaves the cursor on the record it found.
  EXPECT_EQ(SampleList.cursor, a);
  EXPECT_STREQ(a->name, "Gem.wav");
  // Names are compared exactly, letter case included.
  EXPECT_EQ(FindSample("gem.wav"), nullptr);
  EXPECT_EQ(SampleList.cursor, SampleList.first);
  Song* s = LoadSong("VANT_IN.IT");
  EXPECT_EQ(LoadSong("VANT_IN.IT"), s);
  EXPECT_EQ(SongList.count, 1);
  EXPECT_EQ(CountLines("song load VANT_IN.IT"), 1);
}

TEST_F(SoundTest, FailedLoadLeavesTheListAsItWas) {
  ASSERT_TRUE(InitSound());
  Sample* a = LoadSample("Click.wav", 0);
  Sample* b = LoadSample("Start.wav", 1);
  EXPECT_EQ(LoadSample("Missing.wav", 0), nullptr);
  ExpectConsistent<SampleListHead, Sample>(SampleList);
  EXPECT_EQ(SampleList.count, 2);
  EXPECT_EQ(SampleList.first, a);
  EXPECT_EQ(SampleList.last, b);
  // The failed record was last, so the cursor steps back to the one before.
  EXPECT_EQ(SampleList.cursor, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(FindSample("Missing.wav"), nullptr);
  EXPECT_EQ(FindSample("Click.wav"), a);
  // The looping sample was set to loop; the others were not.
  EXPECT_EQ(CountLines("sample loop"), 1);
  // A failed first load leaves an empty list with no cursor.
  EXPECT_EQ(LoadSong("Missing.IT"), nullptr);
  ExpectConsistent<SongListHead, Song>(SongList);
  EXPECT_EQ(SongList.cursor, nullptr);
  // An empty file is unreadable too; loading goes on afterwards.
  std::ofstream("Sounds/Empty.wav").close();
  EXPECT_EQ(LoadSample("Empty.wav", 0), nullptr);
  EXPECT_NE(LoadSample("Gem.wav", 0), nullptr);
  ExpectConsistent<SampleListHead, Sample>(SampleList);
  EXPECT_EQ(SampleList.count, 3);
}

TEST_F(SoundTest, StartUpLoadsEverySoundInOrder) {
  StartUp();
  EXPECT_EQ(SampleList.count, 22);
  EXPECT_EQ(SongList.count, 2);
  int i = 0;
  for (Sample* s = SampleList.first; s; s = s->next, i++) EXPECT_STREQ(s->name, kSampleNames[i]);
  Sample* const pointers[] = {sndClick, sndStart, sndBack, sndOpenDoor, sndCloseDoor, sndMarbleBounce,
                              sndMarbleExplo, sndWarp, sndGem, sndArrow, sndSkull, sndBomb, sndKey,
                              sndCoin, sndStonesVanish, sndPocket, sndSwap, sndLevelBegin,
                              sndLevelCompleted, sndProgress, sndFall, sndBuzzer};
  for (int k = 0; k < 22; k++) {
    ASSERT_NE(pointers[k], nullptr);
    EXPECT_STREQ(pointers[k]->name, kSampleNames[k]);
  }
  EXPECT_EQ(menuSong->volume, 75);
  EXPECT_EQ(gameSong->volume, 20);
  EXPECT_EQ(SongList.cursor, gameSong);
  ExpectConsistent<SampleListHead, Sample>(SampleList);
  ExpectConsistent<SongListHead, Song>(SongList);
}

TEST_F(SoundTest, AMissingFileLeavesOnlyThatSoundSilent) {
  fs::remove(dir / "Sounds" / "Warp.wav");
  fs::remove(dir / "Sounds" / "VANT_IN.IT");
  ASSERT_TRUE(InitSound());
  LoadGameSounds();
  EXPECT_EQ(sndWarp, nullptr);
  EXPECT_NE(sndGem, nullptr);
  EXPECT_EQ(SampleList.count, 21);
  EXPECT_EQ(menuSong, nullptr);
  ASSERT_NE(gameSong, nullptr);
  EXPECT_EQ(gameSong->volume, 20);
  I_NullSoundClearLog();
  PlayIfLoaded(sndWarp);
  MusicEnterMenu();
  EXPECT_EQ(CountLines("sample play"), 0);
  EXPECT_EQ(CountLines("song play "), 0);
  ExpectConsistent<SampleListHead, Sample>(SampleList);
}

TEST_F(SoundTest, FixedVolumesAre114And30And255) {
  ASSERT_TRUE(InitSound());
  I_NullSoundClearLog();
  // Before the songs exist only the effects volume is set.
  SetVolumes(60, 100);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"effects volume 255"});
  LoadGameSounds();
  I_NullSoundClearLog();
  SetVolumes(static_cast<float>(musicVolume), static_cast<float>(effectsVolume));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"song volume VANT_IN.IT 114", "song volume VANTREL.IT 30",
                                                  "effects volume 255"}));
  // The volume pass leaves the cursor on the first song.
  EXPECT_EQ(SongList.cursor, menuSong);
  I_NullSoundClearLog();
  SetVolumes(0, 50);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"song volume VANT_IN.IT 0", "song volume VANTREL.IT 0",
                                                  "effects volume 127"}));
}

TEST_F(SoundTest, PlayingASampleStartsItEveryTime) {
  StartUp();
  PlayIfLoaded(sndGem);
  PlayIfLoaded(sndGem);
  PlayIfLoaded(nullptr);
  EXPECT_EQ(CountLines("sample play"), 2);
}

TEST_F(SoundTest, MKeyOnTheMenuStopsAndRestartsTheMenuSong) {
  StartUp();
  // The first time the song starts at the mixer's full volume; the volume
  // pass right after brings it down in the same frame.
  MusicEnterMenu();
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"song stop VANT_IN.IT", "song stop VANTREL.IT", "song play VANT_IN.IT volume 255",
                                      "song volume VANT_IN.IT 114", "song volume VANTREL.IT 30", "effects volume 255"}));
  I_NullSoundClearLog();
  MusicMenuKey();
  EXPECT_EQ(musicOn, 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"song stop VANT_IN.IT"});
  I_NullSoundClearLog();
  MusicMenuKey();
  EXPECT_EQ(musicOn, 1);
  // Started afresh: stopped first, then played.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"song stop VANT_IN.IT", "song play VANT_IN.IT volume 114"}));
}

TEST_F(SoundTest, EnteringTheGameSwitchesSongsAndARestartKeepsItRunning) {
  StartUp();
  MusicEnterMenu();
  I_NullSoundClearLog();
  ::testing::internal::CaptureStderr();
  MusicEnterGame();
  std::string first = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"song stop VANT_IN.IT", "song playing? VANTREL.IT no", "song play VANTREL.IT volume 30",
                                      "song volume VANT_IN.IT 114", "song volume VANTREL.IT 30", "effects volume 255"}));
  EXPECT_EQ(first, "\nMUSIC IS NOT PLAYING\n");
  // Restarting the level (or the next level) enters the game scene again.
  I_NullSoundClearLog();
  ::testing::internal::CaptureStderr();
  MusicEnterGame();
  std::string second = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"song stop VANT_IN.IT", "song playing? VANTREL.IT yes"}));
  EXPECT_EQ(second, "\nMUSIC IS ALREADY PLAYING\n");
  // Back on the menu both songs stop and the menu song starts.
  I_NullSoundClearLog();
  MusicEnterMenu();
  EXPECT_EQ(CountLines("song stop VANTREL.IT"), 1);
  EXPECT_EQ(CountLines("song play VANT_IN.IT"), 1);
}

TEST_F(SoundTest, MusicOffOnTheMenuStaysOffInTheGameUntilM) {
  StartUp();
  MusicEnterMenu();
  MusicMenuKey();
  I_NullSoundClearLog();
  MusicEnterGame();
  EXPECT_EQ(CountLines("song play "), 0);
  I_NullSoundClearLog();
  MusicGameKey();
  EXPECT_EQ(musicOn, 1);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"song stop VANTREL.IT", "song play VANTREL.IT volume 30", "song volume VANT_IN.IT 114",
                                      "song volume VANTREL.IT 30", "effects volume 255"}));
  I_NullSoundClearLog();
  MusicGameKey();
  EXPECT_EQ(musicOn, 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"song stop VANTREL.IT"});
}

TEST_F(SoundTest, FocusChangesActOnTheSongAtTheCursor) {
  StartUp();
  // Straight after loading the cursor is on the game song.
  PauseSong();
  EXPECT_EQ(LogLines(), std::vector<std::string>{"song pause VANTREL.IT"});
  // The menu's volume pass moves it to the menu song, where it stays in the
  // game: focus changes there pause the (silent) menu song, not the game's.
  MusicEnterMenu();
  MusicEnterGame();
  I_NullSoundClearLog();
  PauseSong();
  ResumeSong();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"song pause VANT_IN.IT", "song resume VANT_IN.IT"}));
  // A lookup moves the cursor too.
  EXPECT_EQ(FindSong("VANTREL.IT"), gameSong);
  I_NullSoundClearLog();
  PauseSong();
  EXPECT_EQ(LogLines(), std::vector<std::string>{"song pause VANTREL.IT"});
}

TEST_F(SoundTest, CloseSoundFreesSongsThenSamplesThenTheMixer) {
  ASSERT_TRUE(InitSound());
  LoadSample("Click.wav", 0);
  LoadSample("Gem.wav", 0);
  LoadSong("VANT_IN.IT");
  I_NullSoundClearLog();
  CloseSound();
  std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "song free VANT_IN.IT");
  EXPECT_EQ(log[1].rfind("sample free", 0), 0u);
  EXPECT_EQ(log[2].rfind("sample free", 0), 0u);
  EXPECT_EQ(log[3], "close");
  EXPECT_EQ(SampleList.count, 0);
  EXPECT_EQ(SongList.count, 0);
  EXPECT_EQ(SampleList.cursor, nullptr);
  EXPECT_EQ(SongList.last, nullptr);
}

// The real files, made by the build, through SDL_mixer with no sound card.
TEST(SoundFiles, GeneratedSoundsPlayThroughSdlMixer) {
  fs::path game = VANTREL_GAME_DIR;
  ASSERT_TRUE(fs::exists(game / "Sounds" / "VANT_IN.IT")) << "build the 'sounds' target first";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fs::path oldDir = fs::current_path();
  fs::current_path(game);
  I_SelectBackend(PlatformSDL);
  soundEnabled = 1;
  mixChannels = 32;
  ASSERT_TRUE(InitSound());
  SetVolumes(60, 100);
  LoadGameSounds();
  Sample* const pointers[] = {sndClick, sndStart, sndBack, sndOpenDoor, sndCloseDoor, sndMarbleBounce,
                              sndMarbleExplo, sndWarp, sndGem, sndArrow, sndSkull, sndBomb, sndKey,
                              sndCoin, sndStonesVanish, sndPocket, sndSwap, sndLevelBegin,
                              sndLevelCompleted, sndProgress, sndFall, sndBuzzer};
  for (int k = 0; k < 22; k++) EXPECT_NE(pointers[k], nullptr) << kSampleNames[k];
  ASSERT_NE(menuSong, nullptr);
  ASSERT_NE(gameSong, nullptr);
  for (Sample* s : pointers) PlayIfLoaded(s);
  // One module plays at a time: only the one started last counts as playing.
  MusicEnterMenu();
  EXPECT_TRUE(IsSongPlaying(menuSong));
  EXPECT_FALSE(IsSongPlaying(gameSong));
  MusicEnterGame();
  EXPECT_FALSE(IsSongPlaying(menuSong));
  EXPECT_TRUE(IsSongPlaying(gameSong));
  // Paused is still playing; stopping a song that is not in the stream
  // leaves the one that is.
  PauseSong();
  ResumeSong();
  StopSong(menuSong);
  EXPECT_TRUE(IsSongPlaying(gameSong));
  MusicGameKey();
  EXPECT_FALSE(IsSongPlaying(gameSong));
  CloseSound();
  EXPECT_EQ(SampleList.count, 0);
  EXPECT_EQ(SongList.count, 0);
  fs::current_path(oldDir);
  musicOn = 1;
  I_SelectBackend(PlatformNull);
}

}  // namespace
