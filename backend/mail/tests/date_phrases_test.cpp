/*
 * Pins which German date phrases findDatePhrase turns into an appointment start, seen from a fixed
 * moment so that results do not depend on the clock. Text goes through lowerText and tokenize
 * before the search, and the table lists expected finds beside phrases that must yield nothing. A
 * separate test covers the turn of the year.
 */
#include "date_phrases.h"

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

namespace chr = std::chrono;

// Tuesday, 10 March 2026, 09:15 in Berlin.
const LocalDateTime kTuesday{chr::year{2026} / 3 / 10, 9, 15};

// The fields after found have defaults, so a case that expects nothing can stop there.
struct PhraseCase {
  const char* name;
  const char* text;
  bool found;
  unsigned month = 0;
  unsigned day = 0;
  int hour = 0;
  int minute = 0;
  bool hasTime = false;
  bool vague = false;
};

class Phrases : public testing::TestWithParam<PhraseCase> {};

TEST_P(Phrases, Found) {
  const auto& c = GetParam();
  const auto p = findDatePhrase(tokenize(lowerText(c.text)), kTuesday);
  ASSERT_EQ(p.has_value(), c.found);
  // Both sides agree that nothing was found, so there is no phrase to compare and p must not be
  // dereferenced.
  if (!p) return;
  // The year is fixed, so an expected date in this table has to lie in 2026.
  EXPECT_EQ(p->start.day, chr::year{2026} / chr::month{c.month} / chr::day{c.day});
  EXPECT_EQ(p->start.hour, c.hour);
  EXPECT_EQ(p->start.minute, c.minute);
  EXPECT_EQ(p->hasTime, c.hasTime);
  EXPECT_EQ(p->vague, c.vague);
}

// Without a clock time the start is 9:00, or the hour of a day part: 8 morgens, 12 mittags, 14
// nachmittags, 18 abends, 22 nachts, with hasTime false. The current time is 9:15, so "heute
// vormittag" (9:00) and "heute um 8 Uhr" are over and give nothing. On a Tuesday "nächsten
// Dienstag" means the 17th, not today. "morgen abend oder vormittags" gives 9:00, so the day part
// named first in the text does not win. A past date is skipped in favour of a later one: 1.3.
// gives way to 20.3.
INSTANTIATE_TEST_SUITE_P(
    German, Phrases,
    testing::Values(
        PhraseCase{"date_with_time", "Passt es Ihnen am 14.3. um 10 Uhr?", true, 3, 14, 10, 0,
                   true},
        PhraseCase{"full_date_colon_time", "Termin am 14.03.2026 um 14:30", true, 3, 14, 14, 30,
                   true},
        PhraseCase{"month_name", "Wie wäre der 12. März?", true, 3, 12, 9, 0, false},
        PhraseCase{"morgen_dotted_time", "Können wir morgen um 9.30 Uhr telefonieren?", true, 3, 11,
                   9, 30, true},
        PhraseCase{"day_part", "übermorgen nachmittags wäre gut", true, 3, 12, 14, 0, false},
        PhraseCase{"same_weekday_is_next_week", "nächsten Dienstag", true, 3, 17, 9, 0, false},
        PhraseCase{"weekday_gegen", "am Freitag gegen 11", true, 3, 13, 11, 0, true},
        PhraseCase{"time_before_date", "um 10 Uhr am Montag", true, 3, 16, 10, 0, true},
        PhraseCase{"next_week_is_vague", "irgendwann nächste Woche", true, 3, 16, 9, 0, false,
                   true},
        PhraseCase{"vormittag", "Passt Ihnen morgen Vormittag?", true, 3, 11, 9, 0, false},
        PhraseCase{"mittag", "Donnerstag mittags hätte ich Zeit", true, 3, 12, 12, 0, false},
        PhraseCase{"abend", "Freitag abends beim Partnertreffen", true, 3, 13, 18, 0, false},
        PhraseCase{"nachts", "übermorgen nachts wird umgebaut", true, 3, 12, 22, 0, false},
        PhraseCase{"morgens", "am Montag morgens vor Ort", true, 3, 16, 8, 0, false},
        PhraseCase{"day_parts_in_their_order", "morgen abend oder vormittags", true, 3, 11, 9, 0,
                   false},
        PhraseCase{"heute_abend", "Können wir heute Abend telefonieren?", true, 3, 10, 18, 0,
                   false},
        PhraseCase{"heute_nachmittag", "heute nachmittag bei Ihnen", true, 3, 10, 14, 0, false},
        PhraseCase{"heute_vormittag_is_over", "heute vormittag", false},
        PhraseCase{"heute_nacht_is_no_day_part", "heute Nacht", false},
        PhraseCase{"heute_with_time", "heute um 16 Uhr", true, 3, 10, 16, 0, true},
        PhraseCase{"heute_earlier_today", "heute um 8 Uhr", false},
        PhraseCase{"heute_alone", "wie heute besprochen", false},
        PhraseCase{"greeting", "Guten Morgen Frau Albrecht", false},
        PhraseCase{"heute_morgen", "heute morgen kam Ihr Paket", false},
        PhraseCase{"past_weekday", "letzten Montag hatten wir gesprochen", false},
        PhraseCase{"past_date", "am 3.2. hatten wir telefoniert", false},
        PhraseCase{"impossible_date", "am 31.02.", false},
        PhraseCase{"time_only", "um 9.05 Uhr", false},
        PhraseCase{"price_is_no_date", "Preis 1.200 Euro", false},
        PhraseCase{"deadline_is_no_appointment", "Bitte antworten Sie bis zum 20.3.", false},
        PhraseCase{"absence_is_no_appointment", "Ich bin bis 8. Januar nicht im Büro.", false},
        PhraseCase{"until_a_time_is_no_appointment", "Ich bin heute bis 17 Uhr im Büro.", false},
        PhraseCase{"first_future_date_wins", "am 1.3. war es, am 20.3. um 8 Uhr wird es", true, 3,
                   20, 8, 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Seen from 20 December 2026, 10 January 2026 is 344 days past, so the date moves to 2027, 21 days
// ahead. The table's 3.2., 35 days before its Tuesday, must not move, so a past date alone is no
// reason to add a year.
TEST(Phrases, ADateWithoutYearSoonAfterNewYearIsNextYear) {
  const LocalDateTime december{chr::year{2026} / 12 / 20, 12, 0};
  const auto p = findDatePhrase(tokenize("am 10.01. um 9 uhr"), december);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->start.day, chr::year{2027} / 1 / 10);
}

}  // namespace
}  // namespace rivo::mail
