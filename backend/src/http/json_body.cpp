/*
 * Guards the way from JSON text to usable values. parseJsonText() first has jsonNestingDepth()
 * scan the raw characters, and only text within the limit reaches the recursive parser.
 * argumentTypeMismatch() works later, on a parsed value, and compares its JSON kind with the name
 * of a PostgreSQL type. It returns a phrase naming the kind it found, for use in a message.
 */
#include "json_body.h"

#include <array>

namespace rivo::backend {

std::size_t jsonNestingDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so in "a\"[" the inner quote
      // does not end the string and the bracket is not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // With a limit of 2, "[[[[" returns 3 at the third bracket: enough for the caller's
      // comparison, but not the full depth.
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

Result<nlohmann::json> parseJsonText(std::string_view text, std::size_t maxDepth) {
  if (jsonNestingDepth(text, maxDepth) > maxDepth)
    return Error{"JSON nested deeper than " + std::to_string(maxDepth) + " levels"};
  // The false turns exceptions off, so malformed text gives a discarded value, tested next.
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return Error{"malformed JSON"};
  return value;
}

namespace {

bool isTextType(std::string_view type) {
  constexpr std::array<std::string_view, 5> kTextTypes = {"text", "character varying", "character",
                                                          "citext", "name"};
  for (const auto t : kTextTypes) {
    if (type == t) return true;
  }
  return false;
}

const char* kindOf(const nlohmann::json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  // Callers rule out null beforehand, so what is left here is a string.
  return "a string";
}

// Whether a non-null value fits a scalar (non-array) type.
bool fitsScalar(const nlohmann::json& value, std::string_view type) {
  if (type == "json" || type == "jsonb") return true;
  if (isTextType(type)) return value.is_string();
  // Only the shape is judged: the string "abc" passes for integer, and PostgreSQL has to convert
  // it.
  return !value.is_object() && !value.is_array();
}

}  // namespace

std::optional<std::string> argumentTypeMismatch(const nlohmann::json& value,
                                                std::string_view pgType) {
  if (value.is_null()) return std::nullopt;
  const bool isArrayType = pgType.size() > 2 && pgType.substr(pgType.size() - 2) == "[]";
  if (isArrayType) {
    // "integer[]" gives the element type "integer". A nested [[1,2]] is then refused as an array
    // holding an array, while json[] accepts it.
    const std::string_view element = pgType.substr(0, pgType.size() - 2);
    if (value.is_string()) return std::nullopt;  // PostgreSQL's own array text, such as "{a,b}"
    if (!value.is_array()) return std::string(kindOf(value));
    for (const auto& item : value) {
      if (!item.is_null() && !fitsScalar(item, element))
        return std::string("an array holding ") + kindOf(item);
    }
    return std::nullopt;
  }
  if (fitsScalar(value, pgType)) return std::nullopt;
  return std::string(kindOf(value));
}

}  // namespace rivo::backend
