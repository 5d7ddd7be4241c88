/*
 * Keeps a list of jobs and runs the due or woken ones in rounds. serve() repeats runDue() and
 * sleeps on changed_ in between, while other threads may call runDue() directly and take turns
 * through roundMutex_. mutex_ is not held while a job runs, so a job can be woken during its own
 * run and then runs again in the next round.
 */
#include "job_runner.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace rivo::jobs {

void JobRunner::add(std::string name, std::chrono::seconds interval, JobFunction run) {
  std::lock_guard lock(mutex_);
  jobs_.push_back({std::move(name), interval, std::move(run), clock_.now(), false});
  changed_.notify_all();
}

void JobRunner::wake(const std::string& name) {
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) {
    if (job.name == name) job.woken = true;
  }
  changed_.notify_all();
}

nlohmann::json JobRunner::runDue() {
  std::lock_guard round(roundMutex_);
  nlohmann::json reports = nlohmann::json::array();
  const TimePoint now = clock_.now();
  std::vector<std::size_t> due;
  std::vector<bool> woken;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      auto& job = jobs_[i];
      const bool byTime = job.nextDue <= now;
      if (!byTime && !job.woken) continue;
      due.push_back(i);
      woken.push_back(job.woken && !byTime);
      job.woken = false;
      // Counted from now, not from the missed time: with a 60 s interval, due at 100 and run at
      // 250, the next run is due at 310 and nothing is caught up.
      if (byTime) job.nextDue = now + job.interval;
    }
  }
  for (std::size_t k = 0; k < due.size(); ++k) {
    JobFunction run;
    std::string name;
    {
      std::lock_guard lock(mutex_);
      run = jobs_[due[k]].run;
      name = jobs_[due[k]].name;
    }
    nlohmann::json report = {{"job", name}, {"at", isoTime(now)}, {"woken", woken[k]}};
    try {
      report["result"] = run(now, woken[k]);
    } catch (const std::exception& e) {
      // A failing job only gets an error in its report; the round goes on with the next job.
      std::cerr << "jobs: " << name << " failed: " << e.what() << "\n";
      report["error"] = e.what();
    }
    reports.push_back(std::move(report));
  }
  return reports;
}

void JobRunner::serve() {
  while (true) {
    runDue();
    std::unique_lock lock(mutex_);
    auto pending = [&] {
      return stopping_ ||
             std::any_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.woken; });
    };
    if (clock_.flows()) {
      // The wait ends after a minute at most, even when no job is due sooner.
      TimePoint next = clock_.now() + std::chrono::minutes(1);
      for (const auto& j : jobs_) next = std::min(next, j.nextDue);
      changed_.wait_until(lock, next, pending);
    } else {
      changed_.wait(lock, pending);  // time moves only when a test moves it
    }
    if (stopping_) return;
  }
}

void JobRunner::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

}  // namespace rivo::jobs
