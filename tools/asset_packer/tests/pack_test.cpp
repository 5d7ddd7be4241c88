/*
 * Runs the packer on small in-memory pages and on a missing folder. The successful case ties the
 * table's parts together: seed, displacements, entry order and script hash. The refusals compare
 * the exact error text, so a reworded message needs a change here too.
 */
#include "pack.h"

#include <gtest/gtest.h>

#include <set>

#include "csp_hash.h"

namespace rivo::tools {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
  return {s.begin(), s.end()};
}

const char* kPage = R"(<html><script src="/static/js/entry-x.js" defer></script></html>)";

TEST(PackPage, EntriesInSlotOrderWithTheScriptHash) {
  const Result<PackedTable> table = packPage({
      {"/index.html", bytesOf(kPage)},
      {"/static/js/entry-x.js", bytesOf("console.log(1)")},
      {"/favicon.ico", bytesOf("ico")},
  });
  ASSERT_TRUE(table.ok()) << table.error();
  ASSERT_EQ(table.value().entries.size(), 3u);
  std::set<std::string> keys;
  for (std::size_t slot = 0; slot < 3; ++slot) {
    const PackedEntry& e = table.value().entries[slot];
    keys.insert(e.key);
    // The lookup must return the very index at which the entry is stored.
    EXPECT_EQ(config::slotFor(table.value().hashSeed, table.value().displacements, 3, e.key), slot);
    EXPECT_FALSE(e.compressed.empty());
  }
  // Three entries and three expected keys, so each file appears exactly once.
  EXPECT_EQ(keys, (std::set<std::string>{"/index.html", "/static/js/entry-x.js", "/favicon.ico"}));
  EXPECT_EQ(table.value().scriptCspHash, cspSha256(bytesOf("console.log(1)")));
}

TEST(PackPage, RefusesAPageItCannotServe) {
  struct Case {
    std::vector<PageFile> files;
    const char* error;
  };
  // Each case passes the checks before the one it targets: no index page, then an index without a
  // script, then a script that is not among the files.
  const Case cases[] = {
      {{}, "the page build has no index.html"},
      {{{"/index.html", bytesOf("<html></html>")}}, "index.html loads no script of its own"},
      {{{"/index.html", bytesOf(kPage)}},
       "the script that index.html loads is missing: /static/js/entry-x.js"},
  };
  for (const Case& c : cases) {
    // The files are taken by value, so the packer works on a copy of the case.
    const Result<PackedTable> table = packPage(c.files);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error(), c.error);
  }
}

TEST(PackPageFolder, MissingFolderIsAClearError) {
  const Result<PackedTable> table = packPageFolder("/nonexistent/page-build");
  ASSERT_FALSE(table.ok());
  EXPECT_EQ(table.error(), "page build folder not found: /nonexistent/page-build");
}

}  // namespace
}  // namespace rivo::tools
