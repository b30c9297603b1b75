// The sound effects: one maker per file name.
#pragma once

#include "synth.h"

struct EffectMaker {
  const char* name;
  synth::Buffer (*make)();
  // Loudness of the loudest 400 ms, LUFS (see loudness.h).
  double loudness;
};

constexpr int kEffectCount = 22;
extern const EffectMaker kEffects[kEffectCount];

// The effect at its target loudness, its end trimmed to at most 40 ms
// under -60 dBFS.
synth::Buffer MakeEffect(const EffectMaker& e);
