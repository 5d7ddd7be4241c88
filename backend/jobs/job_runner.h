#pragma once
// Runs background jobs at their intervals on the runner's clock: mail fetching and sending, and
// the prospecting runs. A job can also be woken to run at once (the database announces
// new work). One round of jobs runs at a time, whoever starts it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clock.h"

namespace rivo::jobs {

// `woken` tells a run that was asked for from one that was due by the interval.
using JobFunction = std::function<nlohmann::json(TimePoint now, bool woken)>;

class JobRunner {
 public:
  explicit JobRunner(Clock& clock) : clock_(clock) {}

  // The job runs first when the runner starts, then every `interval`.
  void add(std::string name, std::chrono::seconds interval, JobFunction run);
  // Asks for a run of `name` as soon as possible.
  void wake(const std::string& name);
  // Runs every job that is due or woken; returns one report per job that ran.
  nlohmann::json runDue();
  // Runs jobs until stop() is called, waiting for the next due time or a wake-up.
  void serve();
  void stop();

  Clock& clock() { return clock_; }

 private:
  struct Job {
    std::string name;
    std::chrono::seconds interval;
    JobFunction run;
    TimePoint nextDue;
    bool woken = false;
  };

  Clock& clock_;
  std::mutex roundMutex_;  // one round at a time
  std::mutex mutex_;       // jobs_ and stopping_
  std::condition_variable changed_;
  std::vector<Job> jobs_;
  bool stopping_ = false;
};

}  // namespace rivo::jobs
