/*
 * Looks up lower-case German weekday and month names in fixed tables by comparing the whole word.
 */
#include "german_words.h"

#include <array>
#include <utility>

namespace rivo::text {

int weekdayNumber(std::string_view lowerWord) {
  // The index is the result, so Sunday has to stay first: "dienstag" at index 2 gives 2.
  static constexpr std::array<std::string_view, 7> kDays{
      "sonntag", "montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag"};
  for (std::size_t i = 0; i < kDays.size(); ++i) {
    if (lowerWord == kDays[i]) return static_cast<int>(i);
  }
  // A second name for Saturday; as an eighth entry in the table it would give 7.
  if (lowerWord == "sonnabend") return 6;
  return -1;
}

int monthNumber(std::string_view lowerWord) {
  // Several spellings share a number, so the number is stored beside the name and the order of
  // entries doesn't matter.
  static constexpr std::array<std::pair<std::string_view, int>, 25> kMonths{
      {{"januar", 1}, {"jan", 1},       {"februar", 2}, {"feb", 2},       {"märz", 3},
       {"mär", 3},    {"maerz", 3},     {"april", 4},   {"apr", 4},       {"mai", 5},
       {"juni", 6},   {"jun", 6},       {"juli", 7},    {"jul", 7},       {"august", 8},
       {"aug", 8},    {"september", 9}, {"sept", 9},    {"sep", 9},       {"oktober", 10},
       {"okt", 10},   {"november", 11}, {"nov", 11},    {"dezember", 12}, {"dez", 12}}};
  for (const auto& [name, number] : kMonths) {
    if (lowerWord == name) return number;
  }
  return 0;
}

}  // namespace rivo::text
