#pragma once
// Deterministic search for a perfect-hash layout: a seed and one displacement pair per bucket of
// (up to) five keys, so that every key gets a slot of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rivo/config/perfect_hash.h"

namespace rivo::tools {

struct HashLayout {
  std::uint64_t hashSeed = 0;
  std::vector<config::Displacement> displacements;
  std::vector<std::size_t> slotOfKey;  // slotOfKey[i] is the slot of keys[i]
};

// Keys must be distinct. Tries a fixed sequence of seeds; nothing when none of them works (which
// for distinct keys does not happen in practice).
std::optional<HashLayout> findHashLayout(const std::vector<std::string>& keys);

// The layout for one seed, or nothing when some bucket finds no free displacement.
std::optional<HashLayout> tryHashLayout(const std::vector<std::string>& keys,
                                        std::uint64_t hashSeed);

}  // namespace rivo::tools
