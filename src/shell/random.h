// The game's random numbers: a RANROT-W generator seeded once with 0.7, and
// an integer source mixed from the tick count.
#pragma once

#include <cstdint>

void SeedRandom(double seed);
double RandomUnit();
int32_t RandomInt();
