#pragma once
// What the analysis rules find in the words of one sentence: a date phrase (written so that the
// page's German date resolver reads it), a contact name, an e-mail address, a phone number, a
// length and a place.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "capture_words.h"

namespace rivo::backend {

struct DatePhrase {
  // "morgen 14 uhr", "nächsten freitag", "12.03.2026 14:30", "in 2 wochen", "heute 9:30"; a
  // two-digit year is written with four digits, "14.30 Uhr" as "14:30"; a time without a day
  // gets "heute".
  std::string hint;
  bool hasTime = false;
  std::set<std::size_t> words;  // indices of the words the phrase took
};

std::optional<DatePhrase> findDatePhrase(const std::vector<Word>& words);

// One to three capitalised words after a lower-case "bei", "von", "mit" or "für" ("Herr", "Frau"
// and "Firma" skipped; keywords such as "Termin" do not count as names).
std::optional<std::string> findContactName(const std::vector<Word>& words);
std::optional<std::string> findEmail(const std::vector<Word>& words);
// A number that starts with "0" or "+", in groups of digits, "/", "-" or brackets, 7 to 15 digits.
std::optional<std::string> findPhone(const std::vector<Word>& words);

struct Duration {
  int minutes = 0;
  std::set<std::size_t> words;
};
// "30 Minuten", "2 Stunden", "1,5 Std.", "eine halbe Stunde", "eine Stunde".
std::optional<Duration> findDuration(const std::vector<Word>& words);
// A capitalised word after "in" or "im" that is no weekday ("in Hamburg", "im Büro").
std::optional<std::string> findLocation(const std::vector<Word>& words);

}  // namespace rivo::backend
