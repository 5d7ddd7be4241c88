#pragma once
// The percent-encode sets of the URL Standard and UTF-8 percent-encoding with them. Input is UTF-8;
// every byte of a non-ASCII character is encoded by every set.
#include <string>
#include <string_view>

#include "rivo/percent_decoding.h"

namespace rivo::plugins::deep_link {

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool inEncodeSet(unsigned char c, EncodeSet set);
void appendPercentEncoded(std::string& out, std::string_view bytes, EncodeSet set);
using rivo::percentDecode;

}  // namespace rivo::plugins::deep_link
