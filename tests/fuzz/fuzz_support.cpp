// What the picture readers need from the rest of the game, for the fuzzing
// harnesses: files opened from memory, and a fatal error that only counts.
#include "fuzz_support.h"

#include <cstdio>
#include <cstring>

#include "platform/i_system.h"
#include "shell/shell.h"

char errorText[256];
int fuzzFatalErrors = 0;

static const uint8_t* input = nullptr;
static size_t inputSize = 0;

void SetFuzzInput(const uint8_t* data, size_t size) {
  input = data;
  inputSize = size;
  fuzzFatalErrors = 0;
  errorText[0] = 0;
}

void FatalError() {
  // Every message ends inside errorText.
  if (std::strlen(errorText) >= sizeof errorText) __builtin_trap();
  fuzzFatalErrors++;
}

std::FILE* I_OpenFile(const char* path, const char* mode) {
  if (!path || !mode || std::strcmp(path, FuzzInputPath) != 0 || mode[0] != 'r') return nullptr;
  if (inputSize == 0) return std::fopen("/dev/null", "rb");
  return fmemopen((void*)input, inputSize, "rb");
}

bool I_CommitFile(std::FILE* file, const char*, const char*) {
  if (file) std::fclose(file);
  return false;
}

bool I_RemoveFile(const char*) { return false; }
