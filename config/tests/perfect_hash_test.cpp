/*
 * Pins the key hash and the slot calculation to fixed inputs. Stored seeds and displacements fit
 * only the exact arithmetic they were made with, so any change to it should show up here as a
 * different slot.
 */
#include "rivo/config/perfect_hash.h"

#include <gtest/gtest.h>

#include <array>

namespace rivo::config {
namespace {

TEST(PerfectHash, FixedVectorPlacesTheKnownKeys) {
  // Five displacement pairs serve 25 slots, so several keys share a pair.
  constexpr std::uint64_t kSeed = 0x3527888002f63f27ULL;
  constexpr std::array<Displacement, 5> kDisplacements{Displacement{0, 16}, Displacement{0, 1},
                                                       Displacement{17, 12}, Displacement{0, 0},
                                                       Displacement{0, 0}};
  EXPECT_EQ(slotFor(kSeed, kDisplacements, 25, "/index.html"), 7u);
  EXPECT_EQ(slotFor(kSeed, kDisplacements, 25, "/metadata.json"), 23u);
  EXPECT_EQ(slotFor(kSeed, kDisplacements, 25, "/favicon.ico"), 24u);
}

TEST(PerfectHash, HashDependsOnSeedAndEveryByte) {
  const KeyHashes a = keyHashes(1, "/index.html");
  const KeyHashes b = keyHashes(2, "/index.html");
  const KeyHashes c = keyHashes(1, "/index.htm");
  const KeyHashes d = keyHashes(1, "/index.html");
  // Only one of the three parts has to differ; a chance match in a single part is allowed.
  EXPECT_FALSE(a.g == b.g && a.f1 == b.f1 && a.f2 == b.f2);
  EXPECT_FALSE(a.g == c.g && a.f1 == c.f1 && a.f2 == c.f2);
  EXPECT_TRUE(a.g == d.g && a.f1 == d.f1 && a.f2 == d.f2);
}

TEST(PerfectHash, DisplaceWrapsAroundInUnsigned32Bits) {
  // The sum is 0x200000001, and its low 32 bits are 1.
  EXPECT_EQ(displace(0xFFFFFFFFu, 2u, 2u, 1u), 1u);  // 1 + 0x1FFFFFFFE + 2 mod 2^32
}

}  // namespace
}  // namespace rivo::config
