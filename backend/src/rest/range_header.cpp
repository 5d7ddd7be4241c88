/*
 * Reads the start and the optional end of a row range as whole numbers into the read options.
 */
#include "range_header.h"

#include <charconv>
#include <cstdint>

namespace rivo::backend {

bool parseRangeHeader(std::string_view header, ReadOptions& options) {
  const auto dash = header.find('-');
  if (header.empty() || dash == std::string_view::npos) return true;
  std::int64_t from = 0;
  std::int64_t to = 0;
  const char* b = header.data();
  const auto first = std::from_chars(b, b + dash, from);
  if (first.ec == std::errc::result_out_of_range) return false;
  if (first.ec != std::errc{} || from < 0) return true;
  options.rangeFrom = from;
  if (dash + 1 < header.size()) {
    auto [ptr, ec] = std::from_chars(b + dash + 1, b + header.size(), to);
    if (ec == std::errc::result_out_of_range) return false;
    // An end below the start leaves the range open: "5-3" sets rangeFrom to 5 and does not touch
    // rangeTo.
    if (ec == std::errc{} && ptr == b + header.size() && to >= from) options.rangeTo = to;
  }
  return true;
}

}  // namespace rivo::backend
