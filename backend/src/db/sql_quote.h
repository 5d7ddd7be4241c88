#pragma once
// Quoting of SQL identifiers, for names already checked against the catalogue.
#include <string>

namespace rivo::backend {

// "name" with every double quote doubled.
inline std::string quoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace rivo::backend
