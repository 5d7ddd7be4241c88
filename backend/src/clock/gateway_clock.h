#pragma once
// The gateway's time in seconds since the epoch: the system's, plus an offset that only an
// instance started with the test clock lets tests move (token expiry, the re-authentication
// window and signed-address lifetimes can then be seen without waiting).
#include <atomic>
#include <cstdint>

namespace rivo::backend {

// The system's time in seconds since the epoch, unmoved by the test clock.
std::int64_t unixNow();

class Clock {
 public:
  std::int64_t now() const { return unixNow() + offset_.load(); }
  void advance(std::int64_t seconds) { offset_ += seconds; }

 private:
  std::atomic<std::int64_t> offset_{0};
};

}  // namespace rivo::backend
