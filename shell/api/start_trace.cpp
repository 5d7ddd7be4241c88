/*
 * Writes a line to stderr for each reported start step, with the time in nanoseconds, if an
 * environment variable turns this on.
 */
#include "rivo/shell/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace rivo::shell {
namespace {

bool readSetting() {
  const char* value = std::getenv("RIVO_START_TRACE");
  // Unset, empty and exactly "0" mean off; other texts, even "false", mean on.
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

long long nowNs() {
  timespec now{};
  // Wall clock time can be compared between processes, but it may jump when the clock is set.
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

bool startTraceOn() {
  // Read once, on the first call; later changes to the environment have no effect.
  static const bool on = readSetting();
  return on;
}

void traceStart(std::string_view step) {
  traceStart(step, {});
}

void traceStart(std::string_view step, std::string_view detail) {
  // Leaves before the clock is read or any text is formatted.
  if (!startTraceOn()) return;
  // One write per line, so lines of several threads do not mix.
  std::fprintf(stderr, "rivo-start %lld %.*s%s%.*s\n", nowNs(), static_cast<int>(step.size()),
               step.data(), detail.empty() ? "" : ":", static_cast<int>(detail.size()),
               detail.data());
}

}  // namespace rivo::shell
