#pragma once
// A page folder packed when the test host starts into the same kind of table the executable
// embeds, so the test host serves it through the same lookup, route fallbacks, content types and
// script hash as a shipped build does with its compiled-in page.
#include <filesystem>
#include <memory>
#include <vector>

#include "pack.h"
#include "rivo/config/embedded_asset_table.h"
#include "rivo/result.h"

namespace rivo::testing {

class FolderAssetTable {
 public:
  // Fails with the packer's text when the folder is no page build (no index.html, no script).
  static Result<std::unique_ptr<FolderAssetTable>> load(const std::filesystem::path& folder);

  FolderAssetTable(const FolderAssetTable&) = delete;
  FolderAssetTable& operator=(const FolderAssetTable&) = delete;

  // A view of this object's storage: valid while it lives.
  config::EmbeddedAssetTable table() const;

 private:
  explicit FolderAssetTable(tools::PackedTable packed);

  tools::PackedTable packed_;
  std::vector<config::EmbeddedAsset> entries_;
  std::vector<config::CspHash> scriptHashes_;
};

}  // namespace rivo::testing
