/*
 * Builds a perfect-hash table with exactly as many slots as keys. The outer search draws seeds
 * until one works. For each seed the keys are hashed and grouped into buckets, and each bucket
 * then gets the first displacement pair that sends its keys to free, distinct slots. One bucket
 * without such a pair rejects the whole seed.
 */
#include "hash_layout.h"

#include <algorithm>
#include <numeric>

namespace rivo::tools {
namespace {

constexpr std::size_t kKeysPerBucket = 5;
constexpr int kSeedAttempts = 100000;

// SplitMix64: a fixed, portable sequence of candidate seeds.
std::uint64_t nextSeed(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

std::optional<HashLayout> tryHashLayout(const std::vector<std::string>& keys,
                                        std::uint64_t hashSeed) {
  const std::size_t tableLength = keys.size();
  // Rounds up, so 25 keys give 5 buckets and 26 give 6.
  const std::size_t bucketCount = (tableLength + kKeysPerBucket - 1) / kKeysPerBucket;
  HashLayout layout;
  layout.hashSeed = hashSeed;
  layout.displacements.assign(bucketCount, config::Displacement{0, 0});
  layout.slotOfKey.assign(tableLength, 0);
  if (tableLength == 0) return layout;

  std::vector<config::KeyHashes> hashes;
  hashes.reserve(tableLength);
  for (const std::string& key : keys) hashes.push_back(config::keyHashes(hashSeed, key));

  std::vector<std::vector<std::size_t>> buckets(bucketCount);
  for (std::size_t i = 0; i < tableLength; ++i) {
    buckets[hashes[i].g % bucketCount].push_back(i);
  }
  // The fullest buckets are placed first, while most slots are still free.
  std::vector<std::size_t> order(bucketCount);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  std::vector<bool> taken(tableLength, false);
  // Per-attempt marks: a slot is claimed by the current attempt when its mark equals `attempt`.
  std::vector<std::uint64_t> claimedBy(tableLength, 0);
  // Incremented before each use, so the initial 0 in the marks never matches and no reset is
  // needed between attempts.
  std::uint64_t attempt = 0;
  const auto length32 = static_cast<std::uint32_t>(tableLength);

  for (std::size_t bucket : order) {
    bool placed = false;
    // Tries up to n * n pairs in a fixed order. An empty bucket fits at once and keeps {0, 0}.
    for (std::uint32_t d1 = 0; d1 < length32 && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < length32 && !placed; ++d2) {
        ++attempt;
        bool fits = true;
        for (std::size_t key : buckets[bucket]) {
          const std::size_t slot =
              config::displace(hashes[key].f1, hashes[key].f2, d1, d2) % length32;
          if (taken[slot] || claimedBy[slot] == attempt) {
            fits = false;
            break;
          }
          claimedBy[slot] = attempt;
          // A failed attempt may leave values here; the attempt that fits overwrites them for the
          // whole bucket. Slots become taken only after that.
          layout.slotOfKey[key] = slot;
        }
        if (!fits) continue;
        for (std::size_t key : buckets[bucket]) taken[layout.slotOfKey[key]] = true;
        layout.displacements[bucket] = config::Displacement{d1, d2};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return layout;
}

std::optional<HashLayout> findHashLayout(const std::vector<std::string>& keys) {
  std::uint64_t state = 0x5249564f41535354ULL;  // fixed start: the search is reproducible
  // Equal keys hash alike under every seed, so a duplicate uses up all the attempts before nothing
  // is returned.
  for (int i = 0; i < kSeedAttempts; ++i) {
    if (std::optional<HashLayout> layout = tryHashLayout(keys, nextSeed(state))) return layout;
  }
  return std::nullopt;
}

}  // namespace rivo::tools
