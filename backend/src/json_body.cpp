/*
 * Measures nesting with a plain scan that itself does not recurse, and parses only text that stays
 * within the depth limit.
 */
#include "json_body.h"

namespace rivo::backend {

std::size_t jsonNestingDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // An escaped character cannot end the string: in "a\"[" the bracket still counts as text.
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
      // Stops at limit + 1, which is enough for the caller to refuse.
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
  auto value = nlohmann::json::parse(text, nullptr, false);
  // With exceptions turned off, a syntax error yields a discarded value.
  if (value.is_discarded()) return Error{"malformed JSON"};
  return value;
}

}  // namespace rivo::backend
