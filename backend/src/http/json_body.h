#pragma once
// JSON from outside (request bodies, change-feed messages): nesting deeper than a small limit is
// refused before parsing, since reading, copying and writing such values recurse.
#include <cstddef>
#include <optional>
#include <string>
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

// Why `value` cannot stand for a function argument of PostgreSQL type `pgType` (as format_type()
// prints it), or nothing when it can: a text takes only a JSON string, an array type a JSON array
// of such items (or its text form), json and jsonb any value, and no other type an object or an
// array. Null fits every type.
std::optional<std::string> argumentTypeMismatch(const nlohmann::json& value,
                                                std::string_view pgType);

}  // namespace rivo::backend
