/*
 * Each test writes a small page build into its own temporary folder and loads it through
 * FolderAssetTable. The first checks lookups and the script hash against the written files, the
 * second the error texts for folders that cannot be packed.
 */
#include "folder_asset_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "csp_hash.h"

namespace rivo::testing {
namespace {

namespace fs = std::filesystem;

class FolderAssetTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so the tests of this fixture do not share a folder.
    folder_ =
        fs::temp_directory_path() /
        ("rivo-page-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "static/js");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Creates no directories: the parent of the relative path must exist, which SetUp ensures for
  // static/js. The temporary stream closes at the end of the statement, so the content is on disk
  // before load reads it.
  void write(const std::string& relative, const std::string& content) {
    std::ofstream(folder_ / relative, std::ios::binary) << content;
  }

  fs::path folder_;
};

std::string text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The script's address has to match the file written below static/js, since the packer looks for
// the page's script.
const char* kIndex =
    R"(<html><body><script src="/static/js/entry-1.js" defer></script></body></html>)";

TEST_F(FolderAssetTableTest, ServesTheFolderLikeTheEmbeddedPage) {
  write("index.html", kIndex);
  write("static/js/entry-1.js", "window.started = true;");
  write("metadata.json", R"({"v":1})");
  // Packing happens here, so all files have to be written first.
  auto folder = FolderAssetTable::load(folder_);
  ASSERT_TRUE(folder.ok()) << folder.error();
  const config::EmbeddedAssetTable table = folder.value()->table();

  struct Case {
    const char* path;
    const char* key;
    const char* contentType;
    std::string body;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html", kIndex},
      {"/static/js/entry-1.js", "/static/js/entry-1.js", "text/javascript",
       "window.started = true;"},
      {"/metadata.json", "/metadata.json", "application/json", R"({"v":1})"},
      // A route of the page's router after a reload gets the page itself.
      {"/aufgaben/42", "/index.html", "text/html", kIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<config::PageAsset> asset = config::lookupPageAsset(table, c.path);
    ASSERT_TRUE(asset.ok()) << asset.error();
    EXPECT_EQ(asset.value().key, c.key);
    // Compares only the beginning, so that a parameter such as a charset may follow the type.
    EXPECT_EQ(asset.value().contentType.substr(0, std::string(c.contentType).size()),
              c.contentType);
    EXPECT_EQ(text(asset.value().bytes), c.body);
  }
  const std::vector<config::CspHash> hashes = table.cspHashesFor("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  const std::string script = "window.started = true;";
  // The hash covers the script's uncompressed bytes, so it is computed here from the same text.
  EXPECT_EQ(hashes[0].value,
            tools::cspSha256(std::vector<std::uint8_t>(script.begin(), script.end())));
}

TEST_F(FolderAssetTableTest, AFolderThatIsNoPageBuildIsRefusedWithItsName) {
  write("readme.txt", "not a page");
  auto folder = FolderAssetTable::load(folder_);
  ASSERT_FALSE(folder.ok());
  // The folder's path comes from load, the text after the colon from the packer.
  EXPECT_EQ(folder.error(), folder_.string() + ": the page build has no index.html");

  auto missing = FolderAssetTable::load(folder_ / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("page build folder not found"), std::string::npos)
      << missing.error();
}

}  // namespace
}  // namespace rivo::testing
