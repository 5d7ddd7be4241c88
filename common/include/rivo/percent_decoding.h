#pragma once
// Percent escapes, shared by the host (request paths, links) and the backend stand-in (object
// names, query strings).
#include <optional>
#include <string>
#include <string_view>

#include "rivo/ascii.h"

namespace rivo {

using ascii::hexDigitValue;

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

enum class PlusSign { Keep, Space };

// Form decoding of a query-string part: every "%" must start an escape of two hexadecimal digits
// (nothing otherwise); with PlusSign::Space a "+" stands for a blank.
inline std::optional<std::string> percentDecodeStrict(std::string_view text, PlusSign plus) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      const int hi = i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
      const int lo = hi >= 0 ? hexDigitValue(text[i + 2]) : -1;
      if (lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c == '+' && plus == PlusSign::Space ? ' ' : c);
    }
  }
  return out;
}

}  // namespace rivo
