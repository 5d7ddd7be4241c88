#pragma once
// The per-user directory that holds the lock file and the socket. Only a directory that is ours
// alone is used: owned by this uid, mode 0700, a real directory and not a symbolic link.
#include <filesystem>
#include <string>

#include "rivo/result.h"

namespace rivo::plugins::single_instance {

// $XDG_RUNTIME_DIR/<identifier> when XDG_RUNTIME_DIR is set, else <temp dir>/<identifier>-<uid>
// (temp dir from $TMPDIR, else /tmp). Creates it with mode 0700 when missing.
Result<std::filesystem::path> openPrivateDirectory(const std::string& identifier);

// Checks an existing path with lstat; the error says what is wrong with it.
Status checkPrivateDirectory(const std::filesystem::path& dir);

}  // namespace rivo::plugins::single_instance
