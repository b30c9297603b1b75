// Saves a player can trust: every step of writing Games.bin and a world file
// made to fail in turn (creating the temporary file, each write, the flush,
// the sync, the rename) keeps the old file and tells the player; two saves
// at once never mix; a symbolic link stays a link; the old file's
// permissions stay; temporary files of killed saves go at the next start;
// a failed save at quit shows a message box unless a signal ends the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "platform/i_system.h"
#include "shell/shell.h"
#include "support/data_support.h"
#include "support/shell_support.h"

using namespace data_test;
namespace fs = std::filesystem;

namespace {

struct SavingTest : ::testing::Test {
  void SetUp() override {
    I_SelectBackend(PlatformNull);
    I_NullReset();
    EnterScratch();
    ResetLists();
    if (TextTable.count == 0) InitTextTable();
    gamesFilePath = "Games.bin";
    I_ClearFileFaults();
  }
  void TearDown() override {
    I_ClearFileFaults();
    ResetLists();
    LeaveScratch();
  }
};

// Names in the folder that are not the given files: temporaries left over.
std::vector<std::string> Leftovers(const std::string& folder, std::vector<std::string> known) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    bool isKnown = name == "Log.txt" || name == "Worlds" || name == "Languages";
    for (const std::string& k : known) isKnown = isKnown || name == k;
    if (!isKnown) out.push_back(name);
  }
  return out;
}

// A pid that no process has now: a child that has ended.
pid_t DeadProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

struct Fault {
  int step;
  int skip;   // runs of the step to let pass first
  int error;
  const char* reason;  // what the player is told
};

// Every step of a save of the given kind, failing in turn.
std::vector<Fault> EveryStep(int writes) {
  std::vector<Fault> faults = {{FileStepOpen, 0, EACCES, "Permission denied"}};
  for (int w = 0; w < writes; w++) faults.push_back({FileStepWrite, w, ENOSPC, "No space left on device"});
  faults.push_back({FileStepFlush, 0, EIO, "Input/output error"});
  faults.push_back({FileStepSync, 0, EIO, "Input/output error"});
  faults.push_back({FileStepRename, 0, EROFS, "Read-only file system"});
  return faults;
}

}  // namespace

TEST_F(SavingTest, EveryStepOfSavingTheGamesFailingKeepsTheOldFileAndSaysSo) {
  AddWorld("Training", -10, 8);
  AddWorld("Garden", 1, 12);
  SavedGame* game = NewGame("Anna");
  game->score = 100;
  ASSERT_TRUE(SaveGames());
  const std::string old = ReadFile("Games.bin");
  game->score = 250;
  NewGame("Bert");

  // The steps of one whole save, counted.
  I_ClearFileFaults();
  ASSERT_TRUE(SaveGames());
  const std::string saved = ReadFile("Games.bin");
  int writes = I_FileStepCount(FileStepWrite);
  EXPECT_EQ(I_FileStepCount(FileStepOpen), 1);
  EXPECT_EQ(I_FileStepCount(FileStepRename), 1);
  ASSERT_GT(writes, 10);
  WriteFile("Games.bin", old);

  for (const Fault& f : EveryStep(writes)) {
    SCOPED_TRACE(testing::Message() << "step " << f.step << ", run " << f.skip);
    I_NullReset();
    unlink("Log.txt");
    I_InjectFileFault(f.step, f.skip, f.error);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveGames());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile("Games.bin"), old);
    EXPECT_TRUE(Leftovers(".", {"Games.bin"}).empty());
    // Told on standard error, in the log and in a message box, with why.
    EXPECT_NE(err.find("The games could not be saved"), std::string::npos) << err;
    EXPECT_NE(err.find(f.reason), std::string::npos) << err;
    EXPECT_NE(ReadFile("Log.txt").find(f.reason), std::string::npos);
    EXPECT_NE(std::string(I_NullLastMessageBox()).find(f.reason), std::string::npos);
  }
  // Nothing stuck: the next save goes through.
  I_ClearFileFaults();
  EXPECT_TRUE(SaveGames());
  EXPECT_EQ(ReadFile("Games.bin"), saved);
}

TEST_F(SavingTest, EveryStepOfSavingAWorldFailingKeepsTheOldFile) {
  WriteFile("Worlds/Mine.wld", WorldFile("Mine", 501, 0, Levels(3)));
  World* world = LoadWorld("Worlds/Mine.wld");
  ASSERT_NE(world, nullptr);
  const std::string old = ReadFile("Worlds/Mine.wld");
  world->cells[5] = 8;
  ASSERT_TRUE(SaveWorld(world));
  int writes = I_FileStepCount(FileStepWrite);
  ASSERT_GT(writes, 4096);
  WriteFile("Worlds/Mine.wld", old);
  // Every step but the writes in full: the first writes, some in the cells,
  // the name's and the last ones.
  for (const Fault& f : EveryStep(writes)) {
    if (f.step == FileStepWrite && f.skip > 3 && f.skip < writes - 4 && f.skip % 997 != 0) continue;
    SCOPED_TRACE(testing::Message() << "step " << f.step << ", run " << f.skip);
    I_InjectFileFault(f.step, f.skip, f.error);
    EXPECT_FALSE(SaveWorld(world));
    EXPECT_EQ(ReadFile("Worlds/Mine.wld"), old);
    EXPECT_TRUE(Leftovers("Worlds", {"Mine.wld"}).empty());
    EXPECT_NE(std::string(FileErrorText()).find(f.reason), std::string::npos) << FileErrorText();
    EXPECT_NE(std::string(FileErrorText()).find("Worlds/Mine.wld"), std::string::npos);
  }
  I_ClearFileFaults();
  EXPECT_TRUE(SaveWorld(world));
  EXPECT_NE(ReadFile("Worlds/Mine.wld"), old);
}

TEST_F(SavingTest, AFolderThatCannotBeSyncedIsToldOnceTheFileIsReplaced) {
  NewGame("Anna");
  I_InjectFileFault(FileStepSyncFolder, 0, EIO);
  EXPECT_FALSE(SaveGames());
  EXPECT_NE(std::string(FileErrorText()).find("syncing the folder of Games.bin"), std::string::npos);
  // The rename had happened: the new file is there, whole.
  LoadGames();
  EXPECT_EQ(GameList.count, 2);
  // A file system that cannot sync a folder at all is no failure.
  I_InjectFileFault(FileStepSyncFolder, 0, EINVAL);
  EXPECT_TRUE(SaveGames());
}

TEST_F(SavingTest, TwoSavesAtOnceNeverMix) {
  WriteFile("Games.bin", "old");
  FileHandle a = OpenFileForReplace("Games.bin", LittleEndian);
  FileHandle b = OpenFileForReplace("Games.bin", LittleEndian);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<std::string> temps = Leftovers(".", {"Games.bin"});
  ASSERT_EQ(temps.size(), 2u) << "each save writes a file of its own";
  EXPECT_NE(temps[0], temps[1]);
  // Written in turns, as two running copies might.
  for (int i = 0; i < 200; i++) {
    WriteLong(a, 0x11111111);
    WriteLong(b, 0x22222222);
  }
  EXPECT_TRUE(CommitReplacedFile(b, "Games.bin"));
  std::string fromB = ReadFile("Games.bin");
  EXPECT_TRUE(CommitReplacedFile(a, "Games.bin"));
  std::string fromA = ReadFile("Games.bin");
  EXPECT_EQ(fromB, std::string(800, '\x22'));
  EXPECT_EQ(fromA, std::string(800, '\x11'));
  EXPECT_TRUE(Leftovers(".", {"Games.bin"}).empty());
}

TEST_F(SavingTest, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  fs::create_directories("elsewhere");
  WriteFile("elsewhere/real.bin", "old");
  fs::create_symlink("elsewhere/real.bin", "Games.bin");
  // A link to a link, and one whose target does not exist yet.
  fs::create_symlink("../Games.bin", "Worlds/Chain.bin");
  fs::create_symlink("missing.bin", "Dangling.bin");
  NewGame("Anna");
  ASSERT_TRUE(SaveGames());
  EXPECT_TRUE(fs::is_symlink("Games.bin"));
  std::string saved = ReadFile("elsewhere/real.bin");
  EXPECT_EQ(saved.substr(0, 4), "SGNV");
  gamesFilePath = "Worlds/Chain.bin";
  NewGame("Bert");
  ASSERT_TRUE(SaveGames());
  EXPECT_TRUE(fs::is_symlink("Worlds/Chain.bin"));
  EXPECT_TRUE(fs::is_symlink("Games.bin"));
  EXPECT_NE(ReadFile("elsewhere/real.bin"), saved);
  gamesFilePath = "Dangling.bin";
  ASSERT_TRUE(SaveGames());
  EXPECT_TRUE(fs::is_symlink("Dangling.bin"));
  EXPECT_EQ(ReadFile("missing.bin").substr(0, 4), "SGNV");
  EXPECT_TRUE(Leftovers("elsewhere", {"real.bin"}).empty());
}

TEST_F(SavingTest, TheOldFilesPermissionsStay) {
  WriteFile("Games.bin", "old");
  ASSERT_EQ(chmod("Games.bin", 0640), 0);
  NewGame("Anna");
  ASSERT_TRUE(SaveGames());
  struct stat st;
  ASSERT_EQ(stat("Games.bin", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SavingTest, TemporariesOfKilledSavesGoAtTheNextStart) {
  pid_t dead = DeadProcess();
  std::string ours = "Games.bin.tmp-" + std::to_string(getpid()) + "-7";
  std::string gone = "Games.bin.tmp-" + std::to_string(dead) + "-3";
  for (const std::string& name : {std::string("Games.bin.tmp"), gone, ours, std::string("Other.tmp-1-1")})
    WriteFile(name, "half");
  WriteFile("Worlds/Mine.wld", WorldFile("Mine", 501, 0, Levels(3)));
  std::string goneWorld = "Worlds/Mine.wld.tmp-" + std::to_string(dead) + "-1";
  WriteFile(goneWorld, "half");
  LoadGames();
  ScanWorlds();
  EXPECT_FALSE(FileThere("Games.bin.tmp"));
  EXPECT_FALSE(FileThere(gone));
  EXPECT_FALSE(FileThere(goneWorld));
  EXPECT_TRUE(FileThere(ours)) << "a save of a copy that still runs is left alone";
  EXPECT_TRUE(FileThere("Other.tmp-1-1")) << "only the game's own files are touched";
  EXPECT_EQ(WorldList.count, 1);
}

TEST_F(SavingTest, NamesAreKeptAsTheFileKeepsThem) {
  AddWorld("Garden", 1, 12);
  std::string longName(300, 'n');
  NewGame(longName.c_str());
  EXPECT_EQ(std::strlen(GameList.entries[0].name), 259u) << "cut as the file keeps it";
  std::string before = GameList.entries[0].name;
  ASSERT_TRUE(SaveGames());
  FreeGames();
  Clear(&GameList);
  LoadGames();
  ASSERT_EQ(GameList.count, 1);
  EXPECT_EQ(std::string(GameList.entries[0].name), before);
  // A slot named with a language's long default name follows the language
  // after it was saved and read.
  WriteFile("Languages/Long.txt", "\"Untitled\" \"" + std::string(600, 'u') + "\"");
  WriteFile("Languages/Short.txt", "\"Untitled\" \"Neu\"");
  Add(&LanguageList, "Long");
  Add(&LanguageList, "Short");
  FreeGames();
  Clear(&GameList);
  LanguageList.selected = 0;
  ApplyLanguage();
  NewGame(nullptr);
  ASSERT_TRUE(SaveGames());
  FreeGames();
  Clear(&GameList);
  LoadGames();
  LanguageList.selected = 1;
  ApplyLanguage();
  ASSERT_EQ(GameList.count, 1);
  EXPECT_STREQ(GameList.entries[0].name, "Neu");
}

namespace {

// The shell's start-up loading for the quitting tests: one slot.
void LoadOneSlot() {
  if (TextTable.count == 0) InitTextTable();
  NewGame("Anna");
}

}  // namespace

TEST(SavingAtQuit, AFailedSaveShowsABoxUnlessASignalEndsTheRun) {
  struct Case {
    int destroyCode;  // 0: the window closed; 1: a signal
    bool box;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(shell_test::Start(LoadOneSlot), 0);
    shell_test::FinishStartupFrames();
    I_InjectFileFault(FileStepRename, 0, EACCES);
    testing::internal::CaptureStderr();
    I_NullPushMessage(MsgDestroy, c.destroyCode);
    while (shell_test::Pass()) {
    }
    std::string err = testing::internal::GetCapturedStderr();
    I_ClearFileFaults();
    EXPECT_NE(err.find("The games could not be saved (replacing"), std::string::npos) << err;
    EXPECT_NE(shell_test::ReadFile("Log.txt").find("The games could not be saved"), std::string::npos);
    std::string box = I_NullLastMessageBox();
    EXPECT_EQ(box.find("Vantrel: The games could not be saved") == 0, c.box) << box;
    EXPECT_EQ(shell_test::ExitCode(), 0);
    FreeGames();
    Clear(&GameList);
  }
}
