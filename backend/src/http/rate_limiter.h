#pragma once
// Counts events per key in a sliding time window (in memory; the stand-in runs as one process). An
// event may weigh more than one (the bytes of an upload, say): the limit is on their sum.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace rivo::backend {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // True while one more event of `weight` keeps those of `key` within `window` at most `limit`.
  bool allowed(const std::string& key, std::int64_t limit, Clock::duration window,
               std::int64_t weight = 1) {
    std::lock_guard lock(mutex_);
    return prune(key, window).sum + weight <= limit;
  }
  void record(const std::string& key, std::int64_t weight = 1) {
    std::lock_guard lock(mutex_);
    auto& events = events_[key];
    events.times.push_back({Clock::now(), weight});
    events.sum += weight;
  }
  // Checks and records in one step, so that parallel attempts each take a place: true when the
  // event was recorded within the limit.
  bool take(const std::string& key, std::int64_t limit, Clock::duration window,
            std::int64_t weight = 1) {
    std::lock_guard lock(mutex_);
    auto& events = prune(key, window);
    if (events.sum + weight > limit) return false;
    events.times.push_back({Clock::now(), weight});
    events.sum += weight;
    return true;
  }
  // Gives back the place of the last event that should not count (a successful sign-in).
  void giveBack(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = events_.find(key);
    if (it == events_.end() || it->second.times.empty()) return;
    it->second.sum -= it->second.times.back().weight;
    it->second.times.pop_back();
  }

 private:
  struct Event {
    Clock::time_point at;
    std::int64_t weight;
  };
  struct Events {
    std::deque<Event> times;
    std::int64_t sum = 0;
  };

  Events& prune(const std::string& key, Clock::duration window) {
    auto& events = events_[key];
    const auto cutoff = Clock::now() - window;
    while (!events.times.empty() && events.times.front().at < cutoff) {
      events.sum -= events.times.front().weight;
      events.times.pop_front();
    }
    return events;
  }

  std::mutex mutex_;
  std::map<std::string, Events> events_;
};

}  // namespace rivo::backend
