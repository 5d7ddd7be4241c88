#pragma once
// Pieces of generated C++ source: byte arrays and string literals.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rivo::tools {

// `constexpr std::uint8_t <name>[] = {...};` (one zero byte for empty input, so that the array is
// valid; the length used by callers is the real one).
void appendByteArray(std::string& out, std::string_view name, std::span<const std::uint8_t> bytes);

// A C++ string literal with the exact bytes of `text` (octal escapes for anything unusual).
std::string cppStringLiteral(std::string_view text);

}  // namespace rivo::tools
