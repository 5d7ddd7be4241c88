#pragma once
// JSON text of the bridge. The page's JSON.stringify writes lone UTF-16 surrogates as "\udXXX"
// escapes, which strict UTF-8 readers refuse; here they become three-byte WTF-8 sequences inside
// the std::string and are written back as the same escapes, so such strings round-trip exactly.
#include <string>
#include <string_view>

#include "rivo/result.h"
#include "rivo/shell/json.h"

namespace rivo::shell::ipc {

Result<Json> parseJsonText(std::string_view text);

// Compact JSON text; binary values are written as arrays of byte values, invalid UTF-8 as U+FFFD.
std::string toJsonText(const Json& value);

}  // namespace rivo::shell::ipc
