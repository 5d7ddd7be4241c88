#pragma once
// The test instances' handle on the runner, on a loopback port of its own (never in production):
//   POST /advance?seconds=N   moves the manual clock on and runs what is then due; answers when
//                             the round is over, with the jobs' reports
//   POST /run                 runs what is due or woken, without moving the clock
//   GET  /now                 the runner's time
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "clock.h"
#include "job_runner.h"

namespace rivo::jobs {

class ControlServer {
 public:
  ControlServer(JobRunner& runner, ManualClock& clock, std::uint16_t port);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rivo::jobs
