#pragma once
// minisign public keys and signatures, and their verification with libsodium.
//
// A signature covers the file itself (algorithm "Ed") or its BLAKE2b-512 hash (algorithm "ED",
// what current minisign writes); the global signature covers the signature bytes followed by the
// trusted comment, so the comment cannot be changed either.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "rivo/result.h"

namespace rivo::plugins::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED"
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;  // without the "trusted comment: " prefix
  std::array<std::uint8_t, 64> globalSignature{};
};

// Accepts the key file's text, that text in Base64 (how the settings carry it), or the bare
// Base64 key line.
Result<MinisignPublicKey> parseMinisignPublicKey(std::string_view text);

// Accepts the .minisig file's text or that text in Base64.
Result<MinisignSignature> parseMinisignSignature(std::string_view text);

// Checks key id, signature and global signature.
Status verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                      std::span<const std::uint8_t> data);

// The same for the file at `path`: a prehashed signature is checked while the file is read in
// pieces; a legacy one needs the whole file, which is mapped rather than read into memory.
Status verifyMinisignFile(const MinisignPublicKey& key, const MinisignSignature& signature,
                          const std::filesystem::path& path);

}  // namespace rivo::plugins::updater
