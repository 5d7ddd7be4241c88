#pragma once
// German names of weekdays and months, in lower case as the text rules compare them.
#include <string_view>

namespace rivo::text {

// 0 = Sunday … 6 = Saturday ("sonnabend" too), -1 for no weekday.
int weekdayNumber(std::string_view lowerWord);
inline bool isWeekday(std::string_view lowerWord) {
  return weekdayNumber(lowerWord) >= 0;
}

// 1 … 12 for a month's name or its usual short form ("märz", "mär", "maerz", "sept"), else 0.
int monthNumber(std::string_view lowerWord);

}  // namespace rivo::text
