#pragma once
#include <nlohmann/json.hpp>

namespace rivo::shell {
// Key order of objects is kept as written (answers to the page are compared as text in tests).
using Json = nlohmann::ordered_json;
}  // namespace rivo::shell
