// The fuzzing harnesses read their input through the game's file routines:
// the path below opens the current input from memory.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* FuzzInputPath = "<fuzz input>";
void SetFuzzInput(const uint8_t* data, size_t size);
// How many fatal errors the readers raised since the last input.
extern int fuzzFatalErrors;
