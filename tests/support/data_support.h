// Helpers for the tests of worlds, save slots and languages: a scratch
// folder made the working folder, whole-file reads and writes, world files
// built byte by byte, and emptying the lists between tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct World;

namespace data_test {

// Makes a fresh scratch folder (with Worlds/ and Languages/) and changes
// into it; answers its path. LeaveScratch goes back and removes it.
std::string EnterScratch();
void LeaveScratch();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // "" when missing
bool FileThere(const std::string& path);

// Little-endian pieces of a file.
void PutLong(std::string* out, int32_t value);
std::string Long(int32_t value);

// A world file: tags, 4096 cells, name, number, gem frame count.
std::string WorldFile(const std::string& name, int32_t number, int32_t gems,
                      const std::vector<int32_t>& cells);
// 4096 cells, all holes, with level 0 .. levels-1 holding one floor block.
std::vector<int32_t> Levels(int levels);

// Empties the world, game, language and text lists (releasing what they
// own) and forgets the current slot and world.
void ResetLists();
// A world record put straight into WorldList (owned by the list).
World* AddWorld(const char* name, int number, int levelCount);

// The shipped language files (data/Languages/*.txt in the sources), sorted.
std::vector<std::string> ShippedLanguageFiles();
// A file name on disk (UTF-8) in the game's own single-byte characters,
// which the platform layer converts back when it opens the file.
std::string GamePath(const std::string& utf8);

}  // namespace data_test
