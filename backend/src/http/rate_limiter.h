#pragma once
// Counts events per key in a sliding time window (in memory; the stand-in runs as one process).
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace rivo::backend {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // True while fewer than `limit` events of `key` happened within `window`.
  bool allowed(const std::string& key, int limit, Clock::duration window) {
    std::lock_guard lock(mutex_);
    auto& events = prune(key, window);
    return static_cast<int>(events.size()) < limit;
  }
  void record(const std::string& key) {
    std::lock_guard lock(mutex_);
    events_[key].push_back(Clock::now());
  }
  // Checks and records in one step, so that parallel attempts each take a place: true when the
  // event was recorded within the limit.
  bool take(const std::string& key, int limit, Clock::duration window) {
    std::lock_guard lock(mutex_);
    auto& events = prune(key, window);
    if (static_cast<int>(events.size()) >= limit) return false;
    events.push_back(Clock::now());
    return true;
  }
  // Gives back the place of an event that should not count (a successful sign-in).
  void giveBack(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = events_.find(key);
    if (it != events_.end() && !it->second.empty()) it->second.pop_back();
  }

 private:
  std::deque<Clock::time_point>& prune(const std::string& key, Clock::duration window) {
    auto& events = events_[key];
    const auto cutoff = Clock::now() - window;
    while (!events.empty() && events.front() < cutoff) events.pop_front();
    return events;
  }

  std::mutex mutex_;
  std::map<std::string, std::deque<Clock::time_point>> events_;
};

}  // namespace rivo::backend
