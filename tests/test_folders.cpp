// Where the game's files live: names read from the player's folder first and
// then from the data folder, everything written into the player's folder,
// the worlds of both folders listed together, the folders found from the
// options, the environment and the desktop's base directories, and a world
// saved by the level editor landing in the player's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"
#include "frontend/editor.h"
#include "game/board.h"
#include "game/gamescene.h"
#include "platform/i_system.h"
#include "shell/actor.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "support/front_support.h"

namespace fs = std::filesystem;

namespace {

std::string MakeTempFolder() {
  char pattern[] = "/tmp/vantrel-folders-XXXXXX";
  char* dir = mkdtemp(pattern);
  return dir ? fs::canonical(dir).string() : "";
}

void Touch(const std::string& path, const std::string& text = "x") {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data folder and a player's folder, each in a scratch folder of its own;
// names go back to the current folder afterwards.
struct FoldersTest : ::testing::Test {
  std::string root, data, home;
  void SetUp() override {
    root = MakeTempFolder();
    ASSERT_FALSE(root.empty());
    data = root + "/data";
    home = root + "/home";
    fs::create_directories(data + "/Graphics");
    fs::create_directories(home);
  }
  void TearDown() override {
    I_SetFolders(nullptr, nullptr);
    fs::remove_all(root);
  }
};

TEST_F(FoldersTest, NamesAreReadFromThePlayersFolderFirstAndWrittenOnlyThere) {
  Touch(data + "/Graphics/Fonts.gfx");
  Touch(data + "/Worlds/Garden.wld");
  Touch(data + "/Worlds/Garden.gfx");
  Touch(data + "/Games.bin");
  Touch(home + "/Worlds/Garden.wld");
  I_SetFolders(data.c_str(), home.c_str());
  struct {
    const char* name;
    bool writing;
    std::string expected;
  } cases[] = {
      {"Graphics/Fonts.gfx", false, data + "/Graphics/Fonts.gfx"},
      // The player's copy of a world takes the place of the shipped one...
      {"Worlds/Garden.wld", false, home + "/Worlds/Garden.wld"},
      // ...and the shipped picture beside it is still found.
      {"Worlds/Garden.gfx", false, data + "/Worlds/Garden.gfx"},
      // Found nowhere: the data folder's name, which then fails to open.
      {"Worlds/Missing.wld", false, data + "/Worlds/Missing.wld"},
      // A save the game folder kept is read until the player's folder has one.
      {"Games.bin", false, data + "/Games.bin"},
      {"Games.bin", true, home + "/Games.bin"},
      {"Log.txt", true, home + "/Log.txt"},
      {"Worlds/Garden.wld.tmp", true, home + "/Worlds/Garden.wld.tmp"},
      {"Graphics/Fonts.gfx", true, home + "/Graphics/Fonts.gfx"},
      {"/elsewhere/file.bin", false, "/elsewhere/file.bin"},
      {"/elsewhere/file.bin", true, "/elsewhere/file.bin"},
      // Latin-1 names are UTF-8 on disk.
      {"Worlds/Caf\xe9.wld", true, home + "/Worlds/Caf\xc3\xa9.wld"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(I_RealPath(c.name, c.writing), c.expected) << c.name << (c.writing ? " (writing)" : "");

  // Writing makes the sub-folder the file needs, in the player's folder only.
  I_SetFolders(data.c_str(), (root + "/fresh").c_str());
  std::FILE* f = I_OpenFile("Worlds/New.wld", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(fs::is_regular_file(root + "/fresh/Worlds/New.wld"));
  EXPECT_FALSE(fs::exists(data + "/Worlds/New.wld"));

  // Until folders are chosen, names are the current folder's.
  I_SetFolders(nullptr, nullptr);
  EXPECT_EQ(I_RealPath("Worlds/Garden.wld", false), "Worlds/Garden.wld");
  EXPECT_EQ(I_RealPath("Games.bin", true), "Games.bin");
  EXPECT_STREQ(I_DataFolder(), "");
}

TEST_F(FoldersTest, FilesWrittenAndRemovedThroughTheGameStayInThePlayersFolder) {
  Touch(data + "/Worlds/Quarry.wld", "shipped");
  I_SetFolders(data.c_str(), home.c_str());
  std::FILE* f = I_OpenReplacement("Worlds/Quarry.wld");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(I_WriteFile(f, "edited", 6));
  ASSERT_TRUE(I_CommitReplacement(f));
  EXPECT_EQ(Slurp(home + "/Worlds/Quarry.wld"), "edited");
  EXPECT_EQ(Slurp(data + "/Worlds/Quarry.wld"), "shipped");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(home + "/Worlds")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // Reading now finds the player's copy; removing it brings the shipped one back.
  f = I_OpenFile("Worlds/Quarry.wld", "rb");
  ASSERT_NE(f, nullptr);
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 6u);
  std::fclose(f);
  EXPECT_STREQ(text, "edited");
  EXPECT_TRUE(I_RemoveFile("Worlds/Quarry.wld"));
  EXPECT_EQ(Slurp(data + "/Worlds/Quarry.wld"), "shipped");
  EXPECT_EQ(I_RealPath("Worlds/Quarry.wld", false), data + "/Worlds/Quarry.wld");
  EXPECT_FALSE(I_RemoveFile("Worlds/Quarry.wld")) << "the shipped file is never removed";
  EXPECT_TRUE(fs::exists(data + "/Worlds/Quarry.wld"));
}

std::vector<std::string> List(const char* pattern) {
  std::vector<std::string> names;
  PlatformFileEntry entry;
  for (bool more = I_ListFirstFile(pattern, &entry); more; more = I_ListNextFile(&entry))
    names.push_back(entry.name);
  return names;
}

TEST_F(FoldersTest, ListingJoinsBothFoldersOnceEach) {
  Touch(data + "/Worlds/Alpha.wld");
  Touch(data + "/Worlds/Beta.wld");
  Touch(data + "/Worlds/notes.txt");
  Touch(home + "/Worlds/Beta.wld");
  Touch(home + "/Worlds/Caf\xc3\xa9.wld");
  I_SetFolders(data.c_str(), home.c_str());
  EXPECT_EQ(List("Worlds/*.wld"), (std::vector<std::string>{"Alpha.wld", "Beta.wld", "Caf\xe9.wld"}));
  EXPECT_EQ(List("Worlds/*.txt"), (std::vector<std::string>{"notes.txt"}));

  // One folder for both: each name once.
  I_SetFolders(data.c_str(), data.c_str());
  EXPECT_EQ(List("Worlds/*.wld"), (std::vector<std::string>{"Alpha.wld", "Beta.wld"}));
  // A player's folder with worlds and a data folder without any.
  fs::remove_all(data + "/Worlds");
  I_SetFolders(data.c_str(), home.c_str());
  EXPECT_EQ(List("Worlds/*.wld"), (std::vector<std::string>{"Beta.wld", "Caf\xe9.wld"}));
  fs::remove_all(home + "/Worlds");
  EXPECT_TRUE(List("Worlds/*.wld").empty());
}

// Sets or clears environment variables for the length of a test.
struct Environment {
  std::vector<std::pair<std::string, std::string>> saved;
  std::vector<std::string> unset;
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  void Remember(const char* name) {
    for (auto& s : saved)
      if (s.first == name) return;
    for (auto& u : unset)
      if (u == name) return;
    const char* old = std::getenv(name);
    if (old)
      saved.emplace_back(name, old);
    else
      unset.emplace_back(name);
  }
  ~Environment() {
    for (auto& s : saved) setenv(s.first.c_str(), s.second.c_str(), 1);
    for (auto& u : unset) unsetenv(u.c_str());
  }
};

TEST_F(FoldersTest, FoldersComeFromOptionsEnvironmentAndTheDesktopsBaseDirectories) {
  std::string other = root + "/other-data";
  fs::create_directories(other + "/Graphics");
  struct Case {
    const char* what;
    const char* dataOption;  // "D": the data folder
    const char* homeOption;
    const char* vantrelData;  // "O": the other data folder
    const char* vantrelHome;
    const char* xdg;
    const char* userHome;
    bool gamesInData;  // the data folder holds Games.bin
    std::string expectedData, expectedHome;
  };
  Case cases[] = {
      {"XDG_DATA_HOME", "D", nullptr, nullptr, nullptr, "/xdg", "/user", false, data,
       root + "/xdg/vantrel"},
      {"HOME without XDG_DATA_HOME", "D", nullptr, nullptr, nullptr, nullptr, "/user", false, data,
       root + "/user/.local/share/vantrel"},
      {"a relative XDG_DATA_HOME is passed over", "D", nullptr, nullptr, nullptr, "relative", "/user",
       false, data, root + "/user/.local/share/vantrel"},
      {"a game folder that keeps its saves", "D", nullptr, nullptr, nullptr, "/xdg", "/user", true, data,
       data},
      {"VANTREL_HOME beats the game folder", "D", nullptr, nullptr, "/vh", "/xdg", "/user", true, data,
       root + "/vh"},
      {"the option beats VANTREL_HOME", "D", "/opt-home", nullptr, "/vh", "/xdg", "/user", false, data,
       root + "/opt-home"},
      {"VANTREL_DATA", nullptr, nullptr, "O", nullptr, "/xdg", "/user", false, other,
       root + "/xdg/vantrel"},
      {"the option beats VANTREL_DATA", "D", nullptr, "O", nullptr, "/xdg", "/user", false, data,
       root + "/xdg/vantrel"},
  };
  auto under = [&](const char* p) -> std::string {
    if (!p) return "";
    if (p[0] == '/') return root + p;
    return p;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env;
    std::string vd = c.vantrelData ? other : "";
    std::string vh = under(c.vantrelHome), xdg = under(c.xdg), user = under(c.userHome);
    env.Set("VANTREL_DATA", c.vantrelData ? vd.c_str() : nullptr);
    env.Set("VANTREL_HOME", c.vantrelHome ? vh.c_str() : nullptr);
    env.Set("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
    env.Set("HOME", c.userHome ? user.c_str() : nullptr);
    if (c.gamesInData)
      Touch(data + "/Games.bin");
    else
      fs::remove(data + "/Games.bin");
    std::string homeOption = under(c.homeOption);
    std::string error;
    EXPECT_TRUE(I_FindFolders("vantrel", c.dataOption ? data.c_str() : nullptr,
                              c.homeOption ? homeOption.c_str() : nullptr, &error))
        << error;
    EXPECT_EQ(I_DataFolder(), c.expectedData);
    EXPECT_EQ(I_HomeFolder(), c.expectedHome);
    EXPECT_TRUE(fs::is_directory(c.expectedHome)) << "the player's folder is made on the first start";
  }
  fs::remove(data + "/Games.bin");

  // A player's folder that cannot be made is reported; names still map there.
  Touch(root + "/a-file");
  Environment env;
  env.Set("VANTREL_HOME", nullptr);
  env.Set("XDG_DATA_HOME", (root + "/a-file/below").c_str());
  std::string error;
  EXPECT_FALSE(I_FindFolders("vantrel", data.c_str(), nullptr, &error));
  EXPECT_NE(error.find(root + "/a-file/below"), std::string::npos) << error;
  EXPECT_EQ(I_HomeFolder(), root + "/a-file/below/vantrel");
  EXPECT_EQ(I_OpenFile("Games.bin", "wb"), nullptr);
}

// ---- The level editor's save ------------------------------------------------------

World* FindWorld(int number) {
  int i = FindWorldByNumber(number);
  return i < 0 ? nullptr : (World*)EntryAt(&WorldList, i)->data;
}

void ForgetWorlds() {
  FreeGames();
  Clear(&GameList);
  FreeWorlds();
  Clear(&WorldList);
  GameList.selected = WorldList.selected = 0;
}

TEST_F(FoldersTest, AWorldSavedByTheEditorLandsInThePlayersFolderAndIsListedNextTime) {
  // Two shipped worlds: one made with the editor (number above 500).
  World made{}, other{};
  for (World* w : {&made, &other})
    for (int32_t& cell : w->cells) cell = -1;
  made.number = 501;
  made.cells[0] = CellStart;
  made.cells[1] = CellExit;
  other.number = 1;
  other.cells[0] = CellStart;
  made.name = (char*)"Workshop";
  other.name = (char*)"Garden";
  fs::create_directories(data + "/Worlds");
  ASSERT_TRUE(WriteWorldFile(&made, (data + "/Worlds/Workshop.wld").c_str()));
  ASSERT_TRUE(WriteWorldFile(&other, (data + "/Worlds/Garden.wld").c_str()));
  std::string shipped = Slurp(data + "/Worlds/Workshop.wld");

  I_SetFolders(data.c_str(), home.c_str());
  front::OpenNullDisplay();
  ResetInput();
  ClearActors();
  ResetScenes();
  RegisterScene("ConstructionKit", ConstructionKitScene);
  RegisterScene("Game", GameScene);
  ForgetWorlds();
  ScanWorlds();
  SortByValue(&WorldList);
  ASSERT_EQ(WorldList.count, 2);
  World* world = FindWorld(501);
  ASSERT_NE(world, nullptr);
  EXPECT_STREQ(world->path, "Worlds/Workshop.wld") << "the game keeps its relative names";
  SelectGame(NewGame("Builder"));
  SelectWorld(world, FindWorldByNumber(501));
  ASSERT_EQ(CurrentWorld, world);

  // In the editor: a gem on level 0, then "Save".
  world->cells[9] = CellGem;
  paletteX = -1;
  swapCell = -1;
  auto frame = [] { ConstructionKitScene(SceneFrame); };
  front::PressLeft(80, 295);
  frame();
  front::ReleaseLeft(80, 295);
  frame();
  front::MouseIdle(80, 295);

  EXPECT_TRUE(fs::is_regular_file(home + "/Worlds/Workshop.wld"));
  EXPECT_EQ(Slurp(data + "/Worlds/Workshop.wld"), shipped) << "the shipped world is never written";
  EXPECT_FALSE(fs::exists(data + "/Worlds/Workshop.wld.tmp"));
  EXPECT_FALSE(fs::exists(home + "/Worlds/Workshop.wld.tmp"));

  // The next start lists the player's copy in the place of the shipped one.
  ForgetWorlds();
  ScanWorlds();
  SortByValue(&WorldList);
  EXPECT_EQ(WorldList.count, 2);
  world = FindWorld(501);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->cells[9], CellGem);
  EXPECT_NE(FindWorld(1), nullptr);
  ForgetWorlds();
  ResetScenes();
  ClearActors();
}

}  // namespace
