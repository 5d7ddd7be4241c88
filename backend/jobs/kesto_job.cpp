/*
 * Runs one kesto.tick at the runner's time and returns its JSON report; a database error throws,
 * while unparsable text becomes an empty object.
 */
#include "kesto_job.h"

#include <stdexcept>

namespace rivo::jobs {

nlohmann::json KestoJob::run(TimePoint now) {
  auto ticked = db_.exec("SELECT kesto.tick($1::timestamptz)::text", {isoTime(now)});
  if (!ticked) throw std::runtime_error("database: " + ticked.error().message);
  const auto& rows = ticked.value();
  auto report = nlohmann::json::parse(rows.text(0, 0), nullptr, false);
  return report.is_discarded() ? nlohmann::json::object() : report;
}

}  // namespace rivo::jobs
