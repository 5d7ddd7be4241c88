#pragma once
// The query string of a request target: split into its parameters and percent-decoded.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rivo/result.h"

namespace rivo::backend {

using QueryParam = std::pair<std::string, std::string>;

// Splits "a=1&b=2" and percent-decodes ("+" counts as a blank); malformed escapes are an error.
Result<std::vector<QueryParam>> parseQueryString(const std::string& query);
Result<std::string> percentDecode(const std::string& text, bool plusIsSpace);
// The first value of `key` in a query string; nothing when it is absent or the query malformed.
std::optional<std::string> queryValue(const std::string& query, const std::string& key);

}  // namespace rivo::backend
