#pragma once
// The page's files, compiled into the executable as Brotli streams and found by a perfect hash.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rivo/config/perfect_hash.h"
#include "rivo/result.h"

namespace rivo::config {

struct EmbeddedAsset {
  std::string_view key;                // absolute path, "/index.html"
  std::span<const std::uint8_t> data;  // one Brotli stream
};

enum class CspHashKind { Script, Style };

struct CspHash {
  CspHashKind kind;
  std::string_view value;  // "'sha256-…'"
};

struct CspHashes {
  std::span<const CspHash> globalHashes;
  // Per-page hashes: none are generated, so the map is always empty.
};

class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable(std::uint64_t hashSeed, std::span<const Displacement> displacements,
                     std::span<const EmbeddedAsset> entries, CspHashes cspHashes);

  void setup() const {}
  // Decompressed bytes of the entry under `key`, or nothing (absent or damaged).
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  // The slot of `key` if it is in the table (one hash, one compare).
  std::optional<std::size_t> slotOf(std::string_view key) const;
  std::span<const EmbeddedAsset> iterate() const { return entries_; }
  std::vector<CspHash> cspHashesFor(std::string_view pagePath) const;

  std::uint64_t hashSeed() const { return hashSeed_; }
  std::span<const Displacement> displacements() const { return displacements_; }

 private:
  std::uint64_t hashSeed_;
  std::span<const Displacement> displacements_;
  std::span<const EmbeddedAsset> entries_;
  CspHashes cspHashes_;
};

struct PageAsset {
  std::vector<std::uint8_t> bytes;
  std::string key;          // the key that supplied the bytes
  std::string contentType;  // "text/html", "image/png", …
};

// Answers a request path of the page origin, with the fallbacks that let the page's router handle
// routes after a reload. Error text: "asset not found: " + path.
Result<PageAsset> lookupPageAsset(const EmbeddedAssetTable& table, std::string_view path);

// The table generated from the page build (tools/asset_packer writes its constants).
EmbeddedAssetTable generatedAssetTable();

}  // namespace rivo::config
