#pragma once
// Files whose bytes were compiled in by tools/asset_packer's rivo_embed_files.
#include <cstdint>
#include <span>
#include <string_view>

namespace rivo::config {

struct EmbeddedFile {
  std::string_view name;  // the file's base name
  std::span<const std::uint8_t> bytes;
};

}  // namespace rivo::config
