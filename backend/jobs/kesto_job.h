#pragma once
// Prospecting on the runner: each round queues the runs whose schedule is due and moves every
// active run one step on. The steps themselves are the database's (kesto.tick); the runner gives
// them its clock, so tests that move the clock move the schedules and the runs with it.
#include <nlohmann/json.hpp>

#include "clock.h"
#include "connection.h"

namespace rivo::jobs {

class KestoJob {
 public:
  explicit KestoJob(backend::PgConnection& db) : db_(db) {}

  nlohmann::json run(TimePoint now);

 private:
  backend::PgConnection& db_;
};

}  // namespace rivo::jobs
