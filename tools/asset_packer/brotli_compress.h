#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "rivo/result.h"

namespace rivo::tools {

inline constexpr int kHighestBrotliQuality = 11;

// `bytes` as one Brotli stream at `quality` (0 fastest … 11 smallest).
Result<std::vector<std::uint8_t>> brotliCompress(std::span<const std::uint8_t> bytes,
                                                 int quality = kHighestBrotliQuality);

}  // namespace rivo::tools
