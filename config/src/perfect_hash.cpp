/*
 * Turns an asset key into a slot of a table whose layout was fixed in advance. slotFor hashes the
 * key once with SipHash-1-3 in its 128-bit form, uses one part of the result to pick a
 * displacement and mixes the other parts with it. Every key gets a slot, even one that is not in
 * the table, so the caller has to compare the stored key. The seed, the displacements and the
 * table length must be the ones the table was laid out with, or present keys will be missed.
 */
#include "rivo/config/perfect_hash.h"

#include <bit>
#include <cstring>

namespace rivo::config {
namespace {

struct SipState {
  std::uint64_t v0;
  std::uint64_t v1;
  std::uint64_t v2;
  std::uint64_t v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  // One compression round (the "1" of SipHash-1-3).
  void absorb(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }

  std::uint64_t finalWord() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// Starting at p[7] leaves p[0] in the lowest byte, whatever the byte order of the machine.
std::uint64_t readLittleEndian64(const std::uint8_t* p) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) {
    word = (word << 8) | p[i];
  }
  return word;
}

}  // namespace

SipHash128 sipHash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
  // The 128-bit variant differs from the 64-bit one in the 0xee/0xdd constants below.
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xeeULL,
             k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};

  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    s.absorb(readLittleEndian64(bytes.data() + i));
  }
  // The top byte holds the length modulo 256 and the tail has at most 7 bytes, so they never
  // overlap. With 13 bytes, one whole word is absorbed above, five bytes land in the low end here
  // and the top byte is 13.
  std::uint64_t last = static_cast<std::uint64_t>(bytes.size() & 0xff) << 56;
  for (std::size_t i = whole; i < bytes.size(); ++i) {
    last |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i - whole));
  }
  s.absorb(last);

  s.v2 ^= 0xee;
  for (int i = 0; i < 3; ++i) s.round();
  const std::uint64_t h1 = s.finalWord();
  // The second half continues from the state that produced the first, so h1 has to be taken before
  // this line.
  s.v1 ^= 0xdd;
  for (int i = 0; i < 3; ++i) s.round();
  const std::uint64_t h2 = s.finalWord();
  return {h1, h2};
}

// The seed is the second half of the hash key and the first half is zero. The upper 32 bits of h2
// are not used.
KeyHashes keyHashes(std::uint64_t hashSeed, std::string_view key) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(key.data());
  const SipHash128 h = sipHash13(0, hashSeed, {data, key.size()});
  return {static_cast<std::uint32_t>(h.h1 >> 32), static_cast<std::uint32_t>(h.h1),
          static_cast<std::uint32_t>(h.h2)};
}

// Neither the displacements nor the table may be empty, because both lengths are divisors here;
// slotOf tests this before calling.
std::size_t slotFor(std::uint64_t hashSeed, std::span<const Displacement> displacements,
                    std::size_t tableLength, std::string_view key) {
  const KeyHashes h = keyHashes(hashSeed, key);
  const Displacement& d = displacements[h.g % displacements.size()];
  return displace(h.f1, h.f2, d.d1, d.d2) % tableLength;
}

}  // namespace rivo::config
