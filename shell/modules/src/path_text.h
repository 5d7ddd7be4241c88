#pragma once
// The pure path helpers of the "path" module, on "/"-separated paths. Nothing here touches the
// file system; `resolve` takes the folder that relative paths start from.
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"

namespace rivo::shell::modules::path_text {

// "." and empty segments dropped, ".." taken back (never above "/"); a trailing "/" stays.
// The empty path is ".".
std::string normalize(std::string_view path);
// The parts joined with "/" and normalised; an absolute part does not restart the path.
std::string join(const std::vector<std::string>& parts);
// Each part from the last absolute one on, joined to `cwd` when none is absolute, normalised.
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);
bool isAbsolute(std::string_view path);

// The folder holding the last component; an error for "/" and "", which have none.
Result<std::string> dirname(std::string_view path);
// The last component's extension without its dot ("gz" of "a.tar.gz"); an error when it has none
// (".bashrc", "a", "a.").
Result<std::string> extname(std::string_view path);
// The last component, without `ext` when it ends with it; an error for "/", "" and "..".
Result<std::string> basename(std::string_view path, std::string_view ext = {});

}  // namespace rivo::shell::modules::path_text
