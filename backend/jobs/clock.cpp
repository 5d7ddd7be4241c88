/*
 * Turns the runner's time into whole Unix seconds and into UTC text, dropping fractions of a
 * second; the epoch gives 1970-01-01T00:00:00Z.
 */
#include "clock.h"

#include <ctime>
#include <string>

namespace rivo::jobs {

std::int64_t unixSeconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string isoTime(TimePoint t) {
  const std::time_t s = static_cast<std::time_t>(unixSeconds(t));
  std::tm tm{};
  gmtime_r(&s, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace rivo::jobs
