// The sound effects: one maker per file name.
#pragma once

#include "synth.h"

struct EffectMaker {
  const char* name;
  synth::Buffer (*make)();
};

constexpr int kEffectCount = 22;
extern const EffectMaker kEffects[kEffectCount];
