// The campaign's rules, on the worlds the game ships (its game folder's
// Worlds/): every ordinary level of worlds 1 to 6 has at least 24 blocks
// and a real decision; within a world the last four levels are among the
// hardest half; each world's median difficulty lies above the previous
// world's; and the last third of worlds 4 to 6 is hard (three swaps or
// more, a proof of over 100000 positions, or rare good first swaps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/world.h"
#include "levels.h"

namespace fs = std::filesystem;

namespace {

const std::string worldsDir = std::string(VANTREL_GAME_DIR) + "/Worlds";

// The shipped world with that number, or null.
World* ShippedWorld(int number) {
  if (!fs::exists(worldsDir)) return nullptr;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(worldsDir))
    if (entry.path().extension() == ".wld") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::string error;
    World* world = ReadAnyWorld(file.c_str(), &error);
    if (world && world->number == number) return world;
    FreeToolWorld(world);
  }
  return nullptr;
}

// The figures of a shipped world's levels (none when it is not shipped).
std::vector<LevelEntry> MeasureShipped(int number, double* seconds) {
  std::vector<LevelEntry> entries;
  World* world = ShippedWorld(number);
  if (!world) return entries;
  std::clock_t began = std::clock();
  SolverOptions options;
  MeasureWorld(world, &options, &entries);
  if (seconds) *seconds = (double)(std::clock() - began) / CLOCKS_PER_SEC;
  FreeToolWorld(world);
  return entries;
}

class CampaignWorld : public ::testing::TestWithParam<int> {};

TEST_P(CampaignWorld, KeepsTheRules) {
  int number = GetParam();
  double seconds = 0;
  std::vector<LevelEntry> world = MeasureShipped(number, &seconds);
  if (world.empty()) FAIL() << "world " << number << " is not shipped";
  // The previous world's median, when that world ships.
  std::vector<LevelEntry> previous = MeasureShipped(number - 1, nullptr);
  double previousMedian = previous.empty() ? -1 : MedianDifficulty(previous);
  std::vector<std::string> broken;
  CheckCampaignWorld(world, previousMedian, &broken);
  std::printf("world %d %s: %zu levels measured in %.3f s, median difficulty %.1f\n", number,
              world.front().world.c_str(), world.size(), seconds, MedianDifficulty(world));
  for (const std::string& line : broken) ADD_FAILURE() << world.front().world << ": " << line;
}

INSTANTIATE_TEST_SUITE_P(Worlds, CampaignWorld,
                         ::testing::Range(FirstCampaignWorld, LastCampaignWorld + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "World" + std::to_string(info.param);
                         });

// ---- The check itself, on worlds of made-up figures -------------------------------------

// A world of twelve levels that keeps every rule: difficulties 2, 3, ... 13,
// each level 24 blocks with one losing first move; the last four levels
// need three swaps (the hard end of worlds 4 to 6).
std::vector<LevelEntry> GoodWorld(int number) {
  std::vector<LevelEntry> world;
  for (int i = 0; i < 12; i++) {
    LevelEntry e;
    e.world = "Made up";
    e.number = number;
    e.level = i;
    LevelFigures& f = e.figures;
    f.solvable = 1;
    f.blocks = 24;
    f.swaps = i >= 8 ? 3 : 1;
    f.actions = 20;
    f.proof = 1000;
    f.firstMoves = 2;
    f.firstSwaps = 30;
    f.keepMoves = 1;
    f.keepSwaps = 5;
    f.deadMoves = 1;
    f.difficulty = 2 + i;
    world.push_back(e);
  }
  return world;
}

TEST(CampaignCheck, FindsEachBrokenRule) {
  struct Case {
    const char* what;
    int number;
    double previousMedian;
    void (*change)(std::vector<LevelEntry>*);
    std::vector<std::string> expected;  // the start of each line reported
  } cases[] = {
      {"a good world", 4, 5, [](std::vector<LevelEntry>*) {}, {}},
      {"a level of 23 blocks", 2, -1, [](std::vector<LevelEntry>* w) { (*w)[3].figures.blocks = 23; },
       {"level 3: 23 blocks"}},
      {"no first move loses", 2, -1,
       [](std::vector<LevelEntry>* w) { (*w)[0].figures.deadMoves = 0; },
       {"level 0: no real decision"}},
      {"a level with no solution", 2, -1,
       [](std::vector<LevelEntry>* w) {
         (*w)[11].figures.solvable = 0;
         (*w)[11].figures.difficulty = 100;
       },
       {"level 11: no solution"}},
      {"an easy level among the last four", 2, -1,
       [](std::vector<LevelEntry>* w) { (*w)[9].figures.difficulty = 2.5; },
       {"level 9: one of the last four"}},
      // The hardest half of twelve: the six hardest, 8 and up here.
      {"the last four just within the hardest half", 2, -1,
       [](std::vector<LevelEntry>* w) { (*w)[8].figures.difficulty = 8; }, {}},
      {"a median no higher than the world before", 2, 7.5, [](std::vector<LevelEntry>*) {},
       {"median difficulty 7.5"}},
      {"a level of the last third that is not hard", 5, -1,
       [](std::vector<LevelEntry>* w) { (*w)[10].figures.swaps = 2; },
       {"level 10: in the last third"}},
      {"world 3 has no hard end", 3, -1,
       [](std::vector<LevelEntry>* w) {
         for (LevelEntry& e : *w) e.figures.swaps = 1;
       },
       {}},
      // Each way to be hard enough, each just past its edge.
      {"hard by its proof", 6, -1,
       [](std::vector<LevelEntry>* w) {
         (*w)[10].figures.swaps = 0;
         (*w)[10].figures.proof = 100001;
       },
       {}},
      {"a proof of 100000 is not enough", 6, -1,
       [](std::vector<LevelEntry>* w) {
         (*w)[10].figures.swaps = 0;
         (*w)[10].figures.proof = 100000;
       },
       {"level 10: in the last third"}},
      {"hard by one good first swap in twenty", 4, -1,
       [](std::vector<LevelEntry>* w) {
         (*w)[11].figures.swaps = 1;
         (*w)[11].figures.firstSwaps = 20;
         (*w)[11].figures.keepSwaps = 1;
       },
       {}},
      {"one in nineteen is not rare enough", 4, -1,
       [](std::vector<LevelEntry>* w) {
         (*w)[11].figures.swaps = 1;
         (*w)[11].figures.firstSwaps = 19;
         (*w)[11].figures.keepSwaps = 1;
       },
       {"level 11: in the last third"}},
      {"rare first swaps count only when a swap is needed", 4, -1,
       [](std::vector<LevelEntry>* w) {
         (*w)[11].figures.swaps = 0;
         (*w)[11].figures.firstSwaps = 40;
         (*w)[11].figures.keepSwaps = 0;
       },
       {"level 11: in the last third"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LevelEntry> world = GoodWorld(c.number);
    c.change(&world);
    std::vector<std::string> broken;
    CheckCampaignWorld(world, c.previousMedian, &broken);
    ASSERT_EQ(broken.size(), c.expected.size());
    for (size_t i = 0; i < broken.size(); i++)
      EXPECT_EQ(broken[i].compare(0, c.expected[i].size(), c.expected[i]), 0) << broken[i];
  }
}

// The rules hold of real levels: a hand-made level that keeps them, measured.
TEST(CampaignCheck, AHandMadeLevelKeepsTheLevelRules) {
  World* world = nullptr;
  std::string error;
  const std::string text =
      "name Check\nnumber 4\ngems 16\nlevel 0\n"
      // Left from the start is a dead end; right, a long way to the exit.
      "###S####\n"
      ".......#\n"
      ".#######\n"
      ".#......\n"
      ".#######\n"
      ".......#\n"
      ".......#\n"
      "......E#\n";
  std::string path = "campaign_check.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  world = ReadAnyWorld(path.c_str(), &error);
  std::remove(path.c_str());
  ASSERT_NE(world, nullptr) << error;
  std::vector<LevelEntry> entries;
  MeasureWorld(world, nullptr, &entries);
  FreeToolWorld(world);
  ASSERT_EQ(entries.size(), 1u);
  const LevelFigures& f = entries[0].figures;
  EXPECT_EQ(f.solvable, 1);
  EXPECT_EQ(f.blocks, 28);
  EXPECT_EQ(f.firstMoves, 2);
  EXPECT_EQ(f.deadMoves, 1);
  std::vector<std::string> broken;
  CheckCampaignWorld(entries, -1, &broken);
  // One level is its own last four and hardest half; only its hard end is
  // missing (it needs no swap).
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_NE(broken[0].find("in the last third"), std::string::npos) << broken[0];
}

}  // namespace
