// The table generated from this build's page, against the page build output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "csp_hash.h"
#include "page_files.h"
#include "rivo/config/embedded_asset_table.h"

namespace rivo::config {
namespace {

// A read error is recorded as a test failure and gives an empty list, so a loop over the result
// then simply does nothing.
std::vector<tools::PageFile> distFiles() {
  Result<std::vector<tools::PageFile>> files = tools::readPageFiles(RIVO_FRONTEND_DIST_DIR);
  EXPECT_TRUE(files.ok()) << files.error();
  return files.ok() ? std::move(files).value() : std::vector<tools::PageFile>{};
}

TEST(GeneratedAssetTable, HoldsExactlyThePageBuildFiles) {
  const EmbeddedAssetTable table = generatedAssetTable();
  const std::vector<tools::PageFile> files = distFiles();
  ASSERT_FALSE(files.empty());
  // Sets make the comparison independent of order: the table is in slot order, the folder listing
  // need not be. A key stored twice would not show here, but it would fail the slot test, as one
  // key hashes to one slot.
  std::set<std::string> keys;
  for (const EmbeddedAsset& e : table.iterate()) keys.emplace(e.key);
  std::set<std::string> expected;
  for (const tools::PageFile& f : files) expected.insert(f.key);
  EXPECT_EQ(keys, expected);
}

TEST(GeneratedAssetTable, EveryKeyHashesToItsOwnSlot) {
  const EmbeddedAssetTable table = generatedAssetTable();
  const auto entries = table.iterate();
  ASSERT_FALSE(entries.empty());
  for (std::size_t slot = 0; slot < entries.size(); ++slot) {
    // The entry count is part of the slot calculation, so adding or removing an entry without
    // packing again would move the keys.
    EXPECT_EQ(slotFor(table.hashSeed(), table.displacements(), entries.size(), entries[slot].key),
              slot)
        << entries[slot].key;
  }
}

TEST(GeneratedAssetTable, ServedBytesEqualThePageBuild) {
  const EmbeddedAssetTable table = generatedAssetTable();
  for (const tools::PageFile& f : distFiles()) {
    const Result<PageAsset> asset = lookupPageAsset(table, f.key);
    ASSERT_TRUE(asset.ok()) << asset.error();
    // Shows that the file itself answered and not a fallback such as the index page.
    EXPECT_EQ(asset.value().key, f.key);
    // Compared inside EXPECT_TRUE so that a failure prints the key instead of two whole files.
    // HTML pages are served as valid UTF-8, so this also needs the built pages to be valid UTF-8
    // already.
    EXPECT_TRUE(asset.value().bytes == f.bytes) << f.key;
  }
}

TEST(GeneratedAssetTable, RootServesThePageWithTheEntryScript) {
  const EmbeddedAssetTable table = generatedAssetTable();
  const Result<PageAsset> page = lookupPageAsset(table, "/");
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page.value().key, "/index.html");
  EXPECT_EQ(page.value().contentType, "text/html");
  const std::string html(page.value().bytes.begin(), page.value().bytes.end());
  const std::optional<std::string> script = tools::entryScriptKey(html);
  ASSERT_TRUE(script.has_value());
  // The script key is taken from the served HTML and looked up again. An unknown path would also
  // succeed, with the index page, so the key and type checks below are what prove that the script
  // exists.
  const Result<PageAsset> served = lookupPageAsset(table, *script);
  ASSERT_TRUE(served.ok()) << served.error();
  EXPECT_EQ(served.value().key, *script);
  EXPECT_EQ(served.value().contentType, "text/javascript");
}

TEST(GeneratedAssetTable, CspDigestIsTheSha256OfTheServedScript) {
  const EmbeddedAssetTable table = generatedAssetTable();
  const std::vector<std::uint8_t> html = *table.get("/index.html");
  const std::optional<std::string> script =
      tools::entryScriptKey({reinterpret_cast<const char*>(html.data()), html.size()});
  ASSERT_TRUE(script.has_value());
  const Result<PageAsset> served = lookupPageAsset(table, *script);
  ASSERT_TRUE(served.ok());

  const std::vector<CspHash> hashes = table.cspHashesFor("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].kind, CspHashKind::Script);
  // A quoted CSP source: 8 characters for 'sha256- with its opening quote, 44 for the Base64 of 32
  // bytes, and 1 for the closing quote, 53 in all.
  EXPECT_EQ(hashes[0].value.size(), 53u);
  // The digest is taken over the served bytes, because a browser hashes the script it receives.
  EXPECT_EQ(hashes[0].value, tools::cspSha256(served.value().bytes));
}

}  // namespace
}  // namespace rivo::config
