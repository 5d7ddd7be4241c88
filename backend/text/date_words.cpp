/*
 * Reads German date and time forms out of tokens or a single word. The two token readers try a
 * form at index `i` and return its values with the index of its last token, so a caller can go on
 * from there. They look at neighbours mostly through helpers that answer false or none past the
 * end of the list. The word lookups compare whole words byte for byte, so "Morgen" is found only
 * once it is in lower case.
 */
#include "date_words.h"

#include <utility>

namespace rivo::text {

std::optional<int> dayOffset(std::string_view lowerWord) {
  if (lowerWord == "heute") return 0;
  if (lowerWord == "morgen") return 1;
  if (lowerWord == "übermorgen") return 2;
  return std::nullopt;
}

std::optional<NumericDate> numericDateAt(Tokens t, std::size_t i) {
  const auto day = numberAt(t, i, 1, 31);
  if (!day || !isSign(t, i + 1, '.') || !isTight(t, i + 1)) return std::nullopt;
  const auto month = numberAt(t, i + 2, 1, 12);
  // The second dot is required: "14.03" is no date, and clockTimeAt could still try it as a time.
  if (!month || !isTight(t, i + 2) || !isSign(t, i + 3, '.') || !isTight(t, i + 3))
    return std::nullopt;
  NumericDate date{*day, *month, std::nullopt, i + 3};
  // A year after a blank stays outside: "14.03. 2026" ends at the second dot with no year. isTight
  // is false past the end, so it has to come before `t[i + 4]`.
  if (isTight(t, i + 4) && t[i + 4].kind == Token::Kind::Number) {
    const auto& digits = t[i + 4].text;
    if (digits.size() != 2 && digits.size() != 4) return std::nullopt;  // "14.03.123"
    // Read without a check because two or four digits always lie within 0–9999. The last argument
    // is needed, as numberAt takes two digits by default and would return none for "2026".
    const int year = *numberAt(t, i + 4, 0, 9999, 4);
    date.year = digits.size() == 2 ? 2000 + year : year;
    date.last = i + 4;
  }
  return date;
}

std::optional<ClockTime> clockTimeAt(Tokens t, std::size_t i) {
  const auto hour = numberAt(t, i, 0, 23);
  if (!hour) return std::nullopt;
  // `last` starts at the hour and moves on only as minutes and "uhr" are accepted.
  ClockTime time{*hour, 0, 0, false, i};
  const bool separated = isSign(t, i + 1, ':') || isSign(t, i + 1, '.');
  if (separated && isTight(t, i + 1) && isTight(t, i + 2) && i + 2 < t.size() &&
      t[i + 2].text.size() == 2) {
    // Unfit minutes don't reject the hour: "14:75" gives 14:00 with `last` still at the hour.
    if (const auto minute = numberAt(t, i + 2, 0, 59)) {
      time.minute = *minute;
      time.separator = t[i + 1].text[0];
      time.last = i + 2;
    }
  }
  // The word is looked for after whatever was accepted: at `i + 3` for "14:30 uhr", at `i + 1` for
  // "14 uhr".
  if (isWord(t, time.last + 1, "uhr")) {
    time.uhr = true;
    time.last += 1;
  }
  return time;
}

std::optional<std::size_t> dayPartRank(std::string_view lowerWord) {
  // The index is the rank, so reordering kDayParts changes which part counts first.
  for (std::size_t rank = 0; rank < kDayParts.size(); ++rank) {
    if (kDayParts[rank].word == lowerWord) return rank;
  }
  return std::nullopt;
}

std::optional<int> numberWord(std::string_view lowerWord) {
  static constexpr std::array<std::pair<std::string_view, int>, 16> kNumbers{{{"ein", 1},
                                                                              {"eine", 1},
                                                                              {"einer", 1},
                                                                              {"einem", 1},
                                                                              {"eins", 1},
                                                                              {"zwei", 2},
                                                                              {"drei", 3},
                                                                              {"vier", 4},
                                                                              {"fünf", 5},
                                                                              {"sechs", 6},
                                                                              {"sieben", 7},
                                                                              {"acht", 8},
                                                                              {"neun", 9},
                                                                              {"zehn", 10},
                                                                              {"elf", 11},
                                                                              {"zwölf", 12}}};
  for (const auto& [word, value] : kNumbers) {
    if (word == lowerWord) return value;
  }
  return std::nullopt;
}

}  // namespace rivo::text
