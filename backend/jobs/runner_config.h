#pragma once
// The job runner's settings, from the JSON file scripts/backend writes at every start.
#include <cstdint>
#include <optional>
#include <string>

#include "net_policy.h"
#include "rivo/result.h"
#include "smtp_sender.h"

namespace rivo::jobs {

struct RunnerConfig {
  std::string database;       // libpq connection string of the runner's role
  std::string secretKeyFile;  // the key that opens stored mailbox passwords
  std::int64_t mailFetchIntervalSeconds = 120;
  std::int64_t outboxIntervalSeconds = 60;
  std::int64_t kestoIntervalSeconds = 2;  // each round moves a prospecting run one step
  bool manualClock = false;               // tests: time moves only through the control port
  std::uint16_t controlPort = 0;          // manual clock only; 0 picks none
  mail::NetPolicy policy;
  std::optional<mail::RelaySettings> relay;
  std::size_t initialFetchLimit = 200;  // newest messages taken over from a new mailbox
  std::size_t fetchLimitPerRun = 500;   // per mailbox and run; the rest follows next time
  std::int64_t proposeMaxAgeDays = 14;  // older mail is summarised but proposes nothing
  std::size_t maxMessageBytes = 26214400;
};

Result<RunnerConfig> parseRunnerConfig(const std::string& jsonText);
Result<RunnerConfig> loadRunnerConfig(const std::string& path);

}  // namespace rivo::jobs
