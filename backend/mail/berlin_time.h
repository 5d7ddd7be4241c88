#pragma once
// Local time of the analysis: the mail's dates, suggested due times and appointments are reckoned
// in Europe/Berlin, whatever the machine's own zone is.
#include <glib.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace rivo::mail {

struct LocalDateTime {
  std::chrono::year_month_day day;
  int hour = 0;
  int minute = 0;
};

LocalDateTime berlinTime(std::int64_t unixSeconds);
// A local time that occurs twice (October) is the earlier one; one that is skipped (March) moves on
// by the hour that is missing.
std::int64_t berlinToUnix(const LocalDateTime& local);

std::chrono::weekday weekdayOf(std::chrono::year_month_day day);
// The next day from Monday to Friday after `day` (public holidays are not known here).
std::chrono::year_month_day nextWorkingDay(std::chrono::year_month_day day);
std::chrono::year_month_day addDays(std::chrono::year_month_day day, int days);

// "Di., 14.3." and "Di., 14.3., 10:00 Uhr".
std::string germanDate(std::chrono::year_month_day day);
std::string germanDateTime(const LocalDateTime& local);

// A new GLib date-time in Berlin's zone, for headers; the caller unrefs it.
GDateTime* newBerlinDateTime(std::int64_t unixSeconds);

// ISO-8601 in UTC with seconds ("2026-03-14T09:00:00Z").
std::string isoUtc(std::int64_t unixSeconds);

}  // namespace rivo::mail
