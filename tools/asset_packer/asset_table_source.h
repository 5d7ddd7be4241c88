#pragma once
// The generated C++ source that defines rivo::config::generatedAssetTable().
#include <cstdint>
#include <string>
#include <vector>

#include "rivo/config/perfect_hash.h"

namespace rivo::tools {

struct PackedEntry {
  std::string key;
  std::vector<std::uint8_t> compressed;
};

struct PackedTable {
  std::uint64_t hashSeed = 0;
  std::vector<config::Displacement> displacements;
  std::vector<PackedEntry> entries;  // in slot order
  std::string scriptCspHash;         // "'sha256-…'"
};

std::string assetTableSource(const PackedTable& table);

}  // namespace rivo::tools
