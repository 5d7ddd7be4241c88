#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rivo::tools {

// "'sha256-" + Base64 (padded) of the SHA-256 of `bytes` + "'".
std::string cspSha256(std::span<const std::uint8_t> bytes);

// The key of the script that the page loads: the `src` of its first script element, made
// absolute ("static/js/x.js" and "/static/js/x.js" both give "/static/js/x.js").
std::optional<std::string> entryScriptKey(std::string_view indexHtml);

}  // namespace rivo::tools
