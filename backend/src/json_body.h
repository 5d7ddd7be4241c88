#pragma once
// JSON from outside (request bodies, change-feed messages): nesting deeper than a small limit is
// refused before parsing, since reading, copying and writing such values recurse.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rivo/result.h"

namespace rivo::backend {

constexpr std::size_t kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in `text`, counted outside strings; it stops counting
// once `limit` is passed.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit = kMaxJsonDepth);

// The parsed value, or why not: malformed, or nested deeper than `maxDepth`.
Result<nlohmann::json> parseJsonText(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace rivo::backend
