#pragma once
// The job runner's time. In production it is the system clock; tests give the runner a clock that
// stands still until they move it, so "the next fetch" happens exactly when a test says so.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace rivo::jobs {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  // Whether time passes by itself (a runner waits for it) or only when moved.
  virtual bool flows() const = 0;
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
  bool flows() const override { return true; }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start) : now_(start) {}
  TimePoint now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  bool flows() const override { return false; }
  void advance(std::chrono::seconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }

 private:
  mutable std::mutex mutex_;
  TimePoint now_;
};

std::string isoTime(TimePoint t);
std::int64_t unixSeconds(TimePoint t);

}  // namespace rivo::jobs
