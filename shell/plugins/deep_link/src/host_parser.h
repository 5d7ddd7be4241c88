#pragma once
// Host parsing and serialisation of the URL Standard (domains, IPv4, IPv6, opaque hosts).
#include <string>
#include <string_view>

#include "rivo/result.h"

namespace rivo::plugins::deep_link {

// Returns the serialised host. `isOpaque` is true for hosts of non-special schemes.
Result<std::string> parseHost(std::string_view input, bool isOpaque);

}  // namespace rivo::plugins::deep_link
