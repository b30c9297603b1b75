/*
 * Gives each test a private working folder and empty global lists. EnterScratch and LeaveScratch
 * share the remembered home and scratch paths, and between the two calls relative paths such as
 * "Worlds/..." land in the scratch folder. World files are assembled in memory as byte strings and
 * then written whole, while AddWorld skips the disk and fills a record directly.
 */
#include "support/data_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/language.h"
#include "data/namedlist.h"
#include "data/savegame.h"
#include "data/world.h"

namespace data_test {

namespace {
std::string scratch;
std::string home;
}  // namespace

std::string EnterScratch() {
  // Remembered only the first time, so entering again without leaving doesn't mistake a scratch
  // folder for home.
  if (home.empty()) home = std::filesystem::current_path().string();
  char pattern[] = "/tmp/vantrel-data-XXXXXX";
  char* dir = mkdtemp(pattern);
  if (!dir) std::abort();
  scratch = dir;
  std::filesystem::create_directories(scratch + "/Worlds");
  std::filesystem::create_directories(scratch + "/Languages");
  if (chdir(scratch.c_str()) != 0) std::abort();
  return scratch;
}

void LeaveScratch() {
  // Goes home before the removal, so the process isn't left standing in a deleted folder. Without
  // an earlier EnterScratch both paths are empty and nothing happens.
  if (!home.empty() && chdir(home.c_str()) != 0) std::abort();
  if (!scratch.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  scratch.clear();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileThere(const std::string& path) { return std::filesystem::exists(path); }

void PutLong(std::string* out, int32_t value) {
  // Shifted as unsigned so that negative values come out as their two's complement bytes: -1 gives
  // four bytes of 0xFF.
  uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; i++) out->push_back((char)((v >> (8 * i)) & 0xFF));
}

std::string Long(int32_t value) {
  std::string s;
  PutLong(&s, value);
  return s;
}

std::string WorldFile(const std::string& name, int32_t number, int32_t gems,
                      const std::vector<int32_t>& cells) {
  std::string out = "LTNVDLRW0.1V";  // VNTL, WRLD, V1.0 as little-endian numbers
  // The file always holds 4096 cells: a short list is filled up with -1 and cells beyond the limit
  // are dropped.
  for (int i = 0; i < 4096; i++) PutLong(&out, i < (int)cells.size() ? cells[i] : -1);
  out += name;
  out.push_back(0);
  PutLong(&out, number);
  PutLong(&out, gems);
  return out;
}

std::vector<int32_t> Levels(int levels) {
  std::vector<int32_t> cells(4096, -1);
  // Each level owns 64 cells in a row and gets its block in cell 9 of them, so level 2 sets cell
  // 137. At most 64 levels fit.
  for (int l = 0; l < levels && l < 64; l++) cells[l * 64 + 9] = 1;
  return cells;
}

void ResetLists() {
  // The current pointers go first, so they never point at records released below.
  CurrentGame = nullptr;
  CurrentWorld = nullptr;
  FreeWorlds();
  Clear(&WorldList);
  WorldList.selected = 0;
  FreeData(&GameList);
  Clear(&GameList);
  GameList.selected = 0;
  Clear(&LanguageList);
  LanguageList.selected = 0;
  Clear(&LevelList);
  LevelList.selected = 0;
  // Only the selection goes back here; the entries of this list stay.
  InfoTabList.selected = 0;
}

World* AddWorld(const char* name, int number, int levelCount) {
  // Zeroed memory, so fields not set below start at 0 or null.
  World* world = (World*)std::calloc(1, sizeof(World));
  world->name = strdup(name);
  world->path = strdup((std::string("Worlds/") + name + ".wld").c_str());
  world->number = number;
  std::vector<int32_t> cells = Levels(levelCount);
  std::memcpy(world->cells, cells.data(), sizeof world->cells);
  CountLevels(world);
  NamedEntry* entry = Add(&WorldList, name);
  entry->data = world;
  entry->value = number;
  return world;
}

std::vector<std::string> ShippedLanguageFiles() {
  // With the error code a missing folder gives an empty list instead of an exception.
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VANTREL_SOURCE_DIR) + "/data/Languages", error))
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  // Directory order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string GamePath(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); i++) {
    unsigned char c = (unsigned char)utf8[i];
    // Joins a two-byte UTF-8 sequence into one character: C3 A9 becomes (3 << 6) | 0x29 = 0xE9.
    // Other bytes, including a lead byte at the very end, are copied as they are.
    if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      out.push_back((char)(((c & 0x1F) << 6) | ((unsigned char)utf8[i + 1] & 0x3F)));
      i++;
    } else {
      out.push_back((char)c);
    }
  }
  return out;
}

}  // namespace data_test
