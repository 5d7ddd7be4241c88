#pragma once
// The version of this web-view shell (its bridge, modules and command forms), which the page can
// read through "plugin:app|shell_version".
#include <string_view>

namespace rivo::shell {

inline constexpr std::string_view kShellVersion = "1.0.0";

}  // namespace rivo::shell
