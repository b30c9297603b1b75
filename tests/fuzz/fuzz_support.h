// What every fuzzer shares: the game on the null platform, quiet, working
// in a scratch folder of its own, with each input written as a file there
// and read back through the game's own file routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Once per process: the null platform, the text keys, and a fresh scratch
// folder (with Worlds/, Languages/, Graphics/) where the game's file names
// lead, removed at exit.
void FuzzSetUp();
// The path on disk of a game file name in the scratch folder.
std::string FuzzPath(const char* name);
// Writes the input as the file at the path inside the scratch folder, and
// clears what the last input left (the error text, the log, the platform's
// message queue).
void FuzzWriteInput(const char* path, const uint8_t* data, size_t size);
struct World;
// The same world: name, number, gem frame count, level count and cells.
bool FuzzSameWorld(const World& a, const World& b);
// True when a reader refused the input with a message (a fatal error of a
// picture reader, or a report of a file that cannot be used).
bool FuzzRefusedWithMessage();
