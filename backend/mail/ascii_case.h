#pragma once
// ASCII case changes for protocol words, addresses and host names (never for German text, which
// lowerText in german_text.h handles).
#include <algorithm>
#include <cctype>
#include <string>

namespace rivo::mail {

inline std::string lowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

inline std::string upperAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace rivo::mail
