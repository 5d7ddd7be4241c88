#pragma once
// Upper and lower case of the text rules, letter by letter over UTF-8 (GLib's Unicode tables), as
// the page's toLowerCase reads typed text: "ÄRGER" and "ärger", "ẞ" and "ß", "É" and "é" are one
// word. Bytes that are no UTF-8 stay as they are.
#include <string>
#include <string_view>

namespace rivo::text {

// Every letter in lower case.
std::string lowerCase(std::string_view text);
// The first letter in upper case.
std::string capitaliseFirst(std::string_view text);
// Starts with an upper-case (or title-case) letter.
bool isCapitalised(std::string_view word);

}  // namespace rivo::text
