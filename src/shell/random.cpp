// The game's random numbers: a RANROT type W generator (a lagged Fibonacci
// generator with bit rotations) seeded once, and an integer source mixed from
// the tick count for the editor's shuffle.
#include "shell/random.h"

#include <cmath>
#include <cstring>

#include "platform/i_system.h"

namespace {

// 17 pairs of words; pair j is words 2j (first) and 2j + 1 (second).
uint32_t table[34];
// The pair replaced next, and the lagged pair.
int p1 = 0;
int p2 = 10;

// The integer source: a running sum and the constants added in turn.
uint32_t intSum = 0;
int intIndex = 0;
const uint32_t intConstants[10] = {0x9E3779B9u, 0x7F4A7C15u, 0x85EBCA6Bu, 0xC2B2AE35u,
                                   0x27D4EB2Fu, 0x165667B1u, 0xD3A2646Cu, 0xFD7046C5u,
                                   0xB55A4F09u, 0x61C88647u};

uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

void SeedRandom(double s) {
  if (s < 0) s = 0.147328926107 - s;
  while (s >= 1) s *= 0.0817835148503;
  for (int k = 0; k < 34; ++k) {
    double t = (std::sqrt(s) + 0.147328926107) * 46.1063140045;
    s = t - std::floor(t);
    uint64_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    table[k] = (uint32_t)bits;
  }
  p1 = 0;
  p2 = 10;
}

double RandomUnit() {
  uint32_t z = Rotl(table[2 * p1], 19) + table[2 * p2];
  uint32_t y = Rotl(table[2 * p1 + 1], 27) + table[2 * p2 + 1];
  table[2 * p1] = y;
  table[2 * p1 + 1] = z;
  if (--p1 < 0) p1 = 16;
  if (--p2 < 0) p2 = 16;
  uint64_t bits = ((uint64_t)((z & 0x000FFFFFu) | 0x3FF00000u) << 32) | y;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d - 1.0;
}

int32_t RandomInt() {
  uint32_t t = I_GetTicks();
  double v = std::tan((double)t) * 268435455.0;
  // Outside the 64-bit range the truncation would be undefined.
  int64_t whole = (std::isfinite(v) && std::fabs(v) < 9.2e18) ? (int64_t)v : 0;
  intSum = intSum + (uint32_t)(uint64_t)whole + intConstants[intIndex];
  if (++intIndex >= 10) intIndex = 0;
  return (int32_t)intSum;
}
