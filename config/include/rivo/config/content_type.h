#pragma once
// The content type of a served asset: by the bytes' signature first, else by the key's extension.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rivo::config {

// The type of a known binary format whose signature starts `bytes`, or "" when none matches.
std::string_view contentTypeBySignature(std::span<const std::uint8_t> bytes);

// The type that the extension of `key`'s last segment names.
std::string_view contentTypeByExtension(std::string_view key);

// Signature first (never for ".svg"), then extension.
std::string contentTypeFor(std::string_view key, std::span<const std::uint8_t> bytes);

}  // namespace rivo::config
