#pragma once
#include <string_view>

namespace rivo {

inline constexpr int kFatalStartupExitCode = 101;

// Writes `message` as one line to the error output and ends the process with code 101.
[[noreturn]] void fatalStartupError(std::string_view message);

}  // namespace rivo
