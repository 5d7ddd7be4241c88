#pragma once
// Which texts may name a stored object.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rivo::backend {

inline constexpr std::size_t kMaxObjectNameBytes = 1024;

// Why `name` cannot name an object, or nothing when it can. Names are UTF-8 paths of non-empty
// segments separated by "/", without "." or ".." segments, backslashes or control characters.
// "?" and "#" are refused too: a signed address carries the name in its path unescaped.
std::optional<std::string> objectNameProblem(std::string_view name);

}  // namespace rivo::backend
