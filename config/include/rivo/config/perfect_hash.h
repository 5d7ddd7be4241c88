#pragma once
// The perfect hash that places each key of the embedded asset table in its own slot: SipHash-1-3
// with 128-bit output, a bucket chosen from the first word, and a displacement pair per bucket.
// The asset packer searches seed and displacements; the table lookup repeats the same arithmetic.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rivo::config {

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

struct SipHash128 {
  std::uint64_t h1;
  std::uint64_t h2;
};

// SipHash-1-3 with 128-bit output over `bytes`, keyed with (k0, k1).
SipHash128 sipHash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes);

// The three values the table derives from a key's hash.
struct KeyHashes {
  std::uint32_t g;   // picks the bucket (displacement pair)
  std::uint32_t f1;  // multiplied by d1
  std::uint32_t f2;  // added after
};

KeyHashes keyHashes(std::uint64_t hashSeed, std::string_view key);

// (d2 + f1 * d1 + f2) in uint32 wrap-around; the slot is this mod the table length.
constexpr std::uint32_t displace(std::uint32_t f1, std::uint32_t f2, std::uint32_t d1,
                                 std::uint32_t d2) {
  return d2 + f1 * d1 + f2;
}

// The slot of `key` in a table of `tableLength` entries; `displacements` must not be empty and
// `tableLength` must not be zero.
std::size_t slotFor(std::uint64_t hashSeed, std::span<const Displacement> displacements,
                    std::size_t tableLength, std::string_view key);

}  // namespace rivo::config
