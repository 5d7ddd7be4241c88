#pragma once
// The window icon: one of the application icon images, decoded to RGBA.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rivo/config/embedded_files.h"

namespace rivo::config {

struct DefaultWindowIcon {
  std::vector<std::uint8_t> rgba;  // four bytes per pixel, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size the desktop uses for large (window) icons; sizes of 0 or less mean this one.
inline constexpr int kLargeIconSize = 32;

// The application icon images "<n>x<n>.png", compiled in.
std::span<const EmbeddedFile> appIconFiles();

// The image named "<size>x<size>.png" decoded, or, without one, the closest larger image (else the
// largest) scaled to `size`. Nothing when no image can be decoded.
std::optional<DefaultWindowIcon> loadWindowIcon(std::span<const EmbeddedFile> images, int size);

}  // namespace rivo::config
