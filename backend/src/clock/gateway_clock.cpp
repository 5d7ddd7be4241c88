/*
 * Reads the system clock and drops fractions, giving whole seconds since the epoch.
 */
#include "gateway_clock.h"

#include <chrono>

namespace rivo::backend {

std::int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace rivo::backend
