#pragma once
// The host's start, step by step, on the error output when RIVO_START_TRACE is set (to anything but
// "" or "0"): one line "rivo-start <ns since the epoch> <step>" per step, from any thread. The
// clock is the wall clock, so the lines line up with the page's performance.timeOrigin and with the
// time the program was started. Steps name what happened (a command's name, an asset's path), never
// an argument or a secret. Off, a step costs one load of a flag.
#include <string_view>

namespace rivo::shell {

bool startTraceOn();
void traceStart(std::string_view step);
void traceStart(std::string_view step, std::string_view detail);

}  // namespace rivo::shell
