/*
 * Loading packs the folder once, and the object keeps the packed data together with the entry and
 * hash lists that table() passes on. The object therefore has to outlive each table taken from it.
 */
#include "folder_asset_table.h"

#include <utility>

namespace rivo::testing {
namespace {

// Packing runs at every start of the host, so speed counts more than size here.
constexpr int kFastBrotliQuality = 1;

}  // namespace

Result<std::unique_ptr<FolderAssetTable>> FolderAssetTable::load(
    const std::filesystem::path& folder) {
  Result<tools::PackedTable> packed = tools::packPageFolder(folder, kFastBrotliQuality);
  if (!packed) return Error{folder.string() + ": " + packed.error()};
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<FolderAssetTable>(new FolderAssetTable(std::move(packed).value()));
}

FolderAssetTable::FolderAssetTable(tools::PackedTable packed) : packed_(std::move(packed)) {
  entries_.reserve(packed_.entries.size());
  // Reads the member, since the parameter has already been moved from.
  for (const tools::PackedEntry& entry : packed_.entries) {
    entries_.push_back(config::EmbeddedAsset{entry.key, entry.compressed});
  }
  scriptHashes_.push_back(config::CspHash{config::CspHashKind::Script, packed_.scriptCspHash});
}

config::EmbeddedAssetTable FolderAssetTable::table() const {
  return config::EmbeddedAssetTable(packed_.hashSeed, packed_.displacements, entries_,
                                    config::CspHashes{scriptHashes_});
}

}  // namespace rivo::testing
