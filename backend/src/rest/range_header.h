#pragma once
// The `Range` header of a REST read ("0-24", also "0-"): the rows a client asks for.
#include <string_view>

#include "sql_builder.h"

namespace rivo::backend {

// Sets `options.rangeFrom` (and `rangeTo` when it is given and not below the start). Text that is
// no range is ignored like an absent header (true); numbers too large for a row position are
// refused (false).
bool parseRangeHeader(std::string_view header, ReadOptions& options);

}  // namespace rivo::backend
