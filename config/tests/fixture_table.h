#pragma once
// A small asset table packed in memory by the asset packer, for tests of the lookup.
#include <string>
#include <vector>

#include "asset_table_source.h"
#include "page_files.h"
#include "rivo/config/embedded_asset_table.h"

namespace rivo::config::test {

class FixtureTable {
 public:
  explicit FixtureTable(std::vector<tools::PageFile> files);
  // The table points into this object's own vectors.
  FixtureTable(const FixtureTable&) = delete;
  FixtureTable& operator=(const FixtureTable&) = delete;

  const EmbeddedAssetTable& table() const { return table_; }
  const tools::PackedTable& packed() const { return packed_; }

 private:
  tools::PackedTable packed_;
  std::vector<EmbeddedAsset> entries_;
  std::vector<CspHash> hashes_;
  EmbeddedAssetTable table_;
};

std::vector<std::uint8_t> bytesOf(std::string_view text);

// A page with index.html, its script, an icon, a PNG, a font and a few more files.
std::vector<tools::PageFile> samplePage();

}  // namespace rivo::config::test
