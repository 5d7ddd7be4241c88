#pragma once
// Upper and lower case where German needs it: ASCII letters and Ä Ö Ü / ä ö ü (UTF-8); every other
// byte stays as it is, so texts compare byte for byte.
#include <string>
#include <string_view>

namespace rivo::text {

// ASCII letters and Ä Ö Ü in lower case; other bytes unchanged.
std::string lowerGerman(std::string_view text);
// The first letter in upper case (ASCII, ä ö ü).
std::string capitaliseFirst(std::string_view text);
// Starts with A–Z, Ä, Ö or Ü.
bool isCapitalised(std::string_view word);

}  // namespace rivo::text
