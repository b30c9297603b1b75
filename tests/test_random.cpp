// The random numbers: the RANROT-W sequence bit for bit against values
// worked out apart from the game (tests/ranrot_reference.py), and the
// integer source.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "platform/i_system.h"
#include "shell/random.h"

namespace {

// Seed 0.7, the first 40 draws (tests/ranrot_reference.py).
const uint64_t kSeed07[40] = {
    0x3FD942C3958B4748ULL, 0x3FD116BD6F3BC440ULL, 0x3FE838F3D387A08CULL,
    0x3FE347D6DD76B4A0ULL, 0x3FEA75A882024D88ULL, 0x3FEDA00D840F2DC0ULL,
    0x3FDCCAEB81561108ULL, 0x3FE9D0A3CCC11F30ULL, 0x3FC5390EEB856FC0ULL,
    0x3FD86D460F4FC8B0ULL, 0x3FE1CCDE0121E0ECULL, 0x3FC64F39E100FE78ULL,
    0x3FE1BD20C6561712ULL, 0x3F66B6271ADB1E00ULL, 0x3FE233030C2EF948ULL,
    0x3FE496D9F148E548ULL, 0x3FE8FE74081A5E78ULL, 0x3FDEEABBD91E6B58ULL,
    0x3FCC637DE32A4A70ULL, 0x3FE68095349EF868ULL, 0x3FD199436736CE38ULL,
    0x3FC13EC1FE5D9DE8ULL, 0x3FB1BC5EE5755100ULL, 0x3FD1C0EF8B0513C0ULL,
    0x3FED5F5174F80186ULL, 0x3FE6BC52E03DC14AULL, 0x3FB4DDBFED7B0140ULL,
    0x3FDE7D77C40C0784ULL, 0x3FEE549D45A4457CULL, 0x3FE52B1917830E7CULL,
    0x3FD93FE6AEA99AA8ULL, 0x3FEFC8F0F774E148ULL, 0x3FEE3466FAC2DC40ULL,
    0x3FB6559092754340ULL, 0x3FCD97FBB4336BE8ULL, 0x3FD30F3F8E6BEA30ULL,
    0x3FE9051FCB434FBAULL, 0x3FE3A09C0120851EULL, 0x3FE84236FCE27718ULL,
    0x3FE1F3F03ED83CD4ULL,
};
// Seed -0.3, the first 6 draws (tests/ranrot_reference.py).
const uint64_t kSeedNegative[6] = {
    0x3FDBA99CAF409370ULL, 0x3FEC473CF190648CULL, 0x3FE61AA66C076D60ULL,
    0x3FED80FC519B6E40ULL, 0x3FDEA8D4D23F5390ULL, 0x3FEF0138871015C8ULL,
};
// Seed 12.5, the first 6 draws (tests/ranrot_reference.py).
const uint64_t kSeedLarge[6] = {
    0x3FD0759FF04FD040ULL, 0x3FE23194ED19BDC0ULL, 0x3FDEFA957AC00C00ULL,
    0x3FC4E286793D0A60ULL, 0x3FA916CB4C8AC800ULL, 0x3FE8C1EAFE230DF4ULL,
};

uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

void ExpectSequence(double seed, const uint64_t* expected, int count) {
  SeedRandom(seed);
  for (int i = 0; i < count; ++i) {
    double v = RandomUnit();
    EXPECT_EQ(Bits(v), expected[i]) << "seed " << seed << ", draw " << i << " = " << v;
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

}  // namespace

TEST(Random, SequenceFromTheGameSeedMatchesTheReference) { ExpectSequence(0.7, kSeed07, 40); }

TEST(Random, SeedsOutsideTheUnitRangeAreBroughtIntoIt) {
  ExpectSequence(-0.3, kSeedNegative, 6);
  ExpectSequence(12.5, kSeedLarge, 6);
}

TEST(Random, ReseedingRepeatsTheSequence) {
  SeedRandom(0.7);
  double first[100];
  for (double& v : first) v = RandomUnit();
  SeedRandom(0.7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Bits(RandomUnit()), Bits(first[i])) << i;
}

TEST(Random, LongRunStaysInsideTheUnitInterval) {
  SeedRandom(0.7);
  double lowest = 1, highest = 0, sum = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    double v = RandomUnit();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    sum += v;
  }
  EXPECT_LT(lowest, 0.001);
  EXPECT_GT(highest, 0.999);
  EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(Random, IntegerSourceDiffersWithinOneTickAndCyclesItsConstants) {
  I_SelectBackend(PlatformNull);
  I_NullReset();
  I_NullAdvanceTicks(1234);
  // The tick count stands still in the null back end: the calls differ only
  // through the running sum and the ten constants.
  std::set<int32_t> seen;
  int32_t values[22];
  for (int32_t& v : values) {
    v = RandomInt();
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 22u);
  // With the same tick, the step between two calls depends only on which
  // constant is added: after ten calls the same constants come round again.
  for (int i = 1; i + 10 < 22; ++i)
    EXPECT_EQ((uint32_t)values[i + 10] - (uint32_t)values[i + 9],
              (uint32_t)values[i] - (uint32_t)values[i - 1])
        << i;
  // Another tick changes the step.
  uint32_t before = (uint32_t)RandomInt();
  uint32_t stepSameTick = (uint32_t)RandomInt() - before;
  I_NullAdvanceTicks(1);
  for (int i = 0; i < 8; ++i) RandomInt();  // back to the same constants
  uint32_t before2 = (uint32_t)RandomInt();
  uint32_t stepNewTick = (uint32_t)RandomInt() - before2;
  EXPECT_NE(stepSameTick, stepNewTick);
}
