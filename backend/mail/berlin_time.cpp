/*
 * Converts between Unix seconds and Berlin wall-clock time, and formats dates for display. GLib
 * does the zone conversions, while weekdays and day steps use std::chrono dates that know no zone.
 * The GLib date-times made here are released here, except the one newBerlinDateTime hands to its
 * caller.
 */
#include "berlin_time.h"

#include <glib.h>

#include <array>
#include <cstdio>

namespace rivo::mail {
namespace {

GTimeZone* berlin() {
  // Kept for the life of the process; GTimeZone is safe to share between threads.
  static GTimeZone* zone = [] {
    // Gives null when the zone is unknown to the machine; times are then reckoned in UTC. The
    // static initialiser runs once, even when several threads arrive together.
    GTimeZone* z = g_time_zone_new_identifier("Europe/Berlin");
    return z != nullptr ? z : g_time_zone_new_utc();
  }();
  return zone;
}

// Times outside what GLib represents (years 1 to 9999) are taken as 1970.
GDateTime* utcTime(std::int64_t unixSeconds) {
  GDateTime* utc = g_date_time_new_from_unix_utc(unixSeconds);
  return utc != nullptr ? utc : g_date_time_new_from_unix_utc(0);
}

}  // namespace

LocalDateTime berlinTime(std::int64_t unixSeconds) {
  GDateTime* utc = utcTime(unixSeconds);
  GDateTime* local = g_date_time_to_timezone(utc, berlin());
  // The fields are copied out before both GLib objects are released. For example, 1773478800 is
  // 09:00 UTC on 14 March 2026 and gives 10:00.
  LocalDateTime out{
      std::chrono::year{g_date_time_get_year(local)} /
          std::chrono::month{static_cast<unsigned>(g_date_time_get_month(local))} /
          std::chrono::day{static_cast<unsigned>(g_date_time_get_day_of_month(local))},
      g_date_time_get_hour(local), g_date_time_get_minute(local)};
  g_date_time_unref(local);
  g_date_time_unref(utc);
  return out;
}

std::int64_t berlinToUnix(const LocalDateTime& local) {
  GDateTime* dt = g_date_time_new(berlin(), static_cast<int>(local.day.year()),
                                  static_cast<int>(static_cast<unsigned>(local.day.month())),
                                  static_cast<int>(static_cast<unsigned>(local.day.day())),
                                  local.hour, local.minute, 0.0);
  // A date that does not exist, such as 30 February, gives null and so returns 0, the same value
  // as the start of 1970.
  if (dt == nullptr) return 0;
  const std::int64_t out = g_date_time_to_unix(dt);
  g_date_time_unref(dt);
  return out;
}

std::chrono::weekday weekdayOf(std::chrono::year_month_day day) {
  return std::chrono::weekday{std::chrono::sys_days{day}};
}

std::chrono::year_month_day addDays(std::chrono::year_month_day day, int days) {
  // Going through a day count carries over month ends: 27 February 2026 plus 3 days is 2 March.
  return std::chrono::year_month_day{std::chrono::sys_days{day} + std::chrono::days{days}};
}

std::chrono::year_month_day nextWorkingDay(std::chrono::year_month_day day) {
  // Starts one day on, so the given day is never returned: Friday 13 March 2026 gives Monday 16
  // March.
  auto next = addDays(day, 1);
  while (weekdayOf(next) == std::chrono::Saturday || weekdayOf(next) == std::chrono::Sunday) {
    next = addDays(next, 1);
  }
  return next;
}

std::string germanDate(std::chrono::year_month_day day) {
  // Starts with Sunday because c_encoding() counts from Sunday as 0; the order must stay as it is.
  static constexpr std::array<const char*, 7> kDays{"So.", "Mo.", "Di.", "Mi.",
                                                    "Do.", "Fr.", "Sa."};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s, %u.%u.", kDays[weekdayOf(day).c_encoding()],
                static_cast<unsigned>(day.day()), static_cast<unsigned>(day.month()));
  return buf;
}

std::string germanDateTime(const LocalDateTime& local) {
  char buf[24];
  // Carries its own leading comma so it can be appended to the date; 9:05 becomes ", 09:05 Uhr".
  std::snprintf(buf, sizeof buf, ", %02d:%02d Uhr", local.hour, local.minute);
  return germanDate(local.day) + buf;
}

GDateTime* newBerlinDateTime(std::int64_t unixSeconds) {
  GDateTime* utc = utcTime(unixSeconds);
  GDateTime* local = g_date_time_to_timezone(utc, berlin());
  g_date_time_unref(utc);
  return local;
}

std::string isoUtc(std::int64_t unixSeconds) {
  GDateTime* utc = utcTime(unixSeconds);
  // The "Z" is literal text and holds only because the value is in UTC. GLib allocates the string,
  // so it is copied before being freed.
  gchar* text = g_date_time_format(utc, "%Y-%m-%dT%H:%M:%SZ");
  std::string out(text);
  g_free(text);
  g_date_time_unref(utc);
  return out;
}

}  // namespace rivo::mail
