#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "rivo/result.h"

namespace rivo::tools {

// `bytes` as one Brotli stream at the highest quality (11).
Result<std::vector<std::uint8_t>> brotliCompress(std::span<const std::uint8_t> bytes);

}  // namespace rivo::tools
