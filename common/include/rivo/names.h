#pragma once
// Checks of names that outside input supplies and code then uses as a name.
#include <cstddef>
#include <string_view>

#include "rivo/ascii.h"

namespace rivo {

// The longest identifier PostgreSQL keeps without cutting it.
inline constexpr std::size_t kMaxPlainNameBytes = 63;

// 1 to 63 ASCII letters, digits and underscores: a table, column, function or channel name that
// may stand in SQL or a topic without quoting tricks.
constexpr bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPlainNameBytes) return false;
  for (const char c : name) {
    if (!ascii::isAlnum(c) && c != '_') return false;
  }
  return true;
}

// A URL scheme: a letter, then letters, digits, "+", "-" or ".".
constexpr bool isUriScheme(std::string_view scheme) {
  if (scheme.empty() || !ascii::isAlpha(scheme.front())) return false;
  for (const char c : scheme) {
    if (!ascii::isAlnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace rivo
