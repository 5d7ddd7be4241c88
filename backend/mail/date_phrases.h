#pragma once
// Finds the first appointment-like date in German text: "am 14.3.", "14.03.2026", "14. März",
// "morgen", "übermorgen", "(nächsten) Dienstag", "nächste Woche", each with an optional time
// ("um 10 Uhr", "14:30", "10.30 Uhr", "vormittags"). "heute" counts only with a time or a part of
// the day ("heute abend"). Only dates from the reference day on count.
#include <cstddef>
#include <optional>
#include <vector>

#include "berlin_time.h"
#include "german_text.h"

namespace rivo::mail {

struct DatePhrase {
  LocalDateTime start;  // 09:00 when no time is given; a part of the day gives its hour
  bool explicitDate;    // a calendar date, not a relative word
  bool hasTime;         // an explicit clock time
  bool vague;           // only a week ("nächste Woche")
  std::size_t firstToken;
  std::size_t lastToken;  // inclusive
};

// `tokens` of lower-cased text; `reference` is when the mail was written (local time).
std::optional<DatePhrase> findDatePhrase(const std::vector<Token>& tokens,
                                         const LocalDateTime& reference);

}  // namespace rivo::mail
