#pragma once
#include <string_view>

namespace rivo::shell::ipc {

// Compares a presented key with this run's key in time that does not depend on where they differ.
bool invokeKeyMatches(std::string_view presented, std::string_view expected);

}  // namespace rivo::shell::ipc
