#pragma once
// Percent escapes, shared by the host (request paths, links) and the backend stand-in (object
// names).
#include <string>
#include <string_view>

namespace rivo {

// The value of one hexadecimal digit, or -1.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Replaces each "%XX" (two hexadecimal digits) with its byte; any other "%" stays as it is, as URL
// parsers decode.
inline std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int hi = text[i] == '%' && i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
    const int lo = hi >= 0 ? hexDigitValue(text[i + 2]) : -1;
    if (lo < 0) {
      out.push_back(text[i]);
      continue;
    }
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

}  // namespace rivo
