/*
 * Sends request paths through lookupPageAsset and checks which stored key answers, with what type
 * and bytes. One group of cases covers path rewriting and fallbacks, the other the content types
 * of exact keys, and both share one packed sample page. The error tests build their own tables: an
 * empty one, where even the last fallback misses, and one with invalid UTF-8 in its files.
 */
#include <gtest/gtest.h>

#include "fixture_table.h"
#include "rivo/config/embedded_asset_table.h"

namespace rivo::config {
namespace {

struct LookupCase {
  const char* path;
  const char* key;  // the key that supplies the answer
  const char* contentType;
};

class PageLookup : public ::testing::TestWithParam<LookupCase> {
 protected:
  // The static local is packed on first use and then shared by the cases in this process, which
  // saves packing the large script each time. The cases only read it.
  static const test::FixtureTable& fixture() {
    static const test::FixtureTable table(test::samplePage());
    return table;
  }
};

TEST_P(PageLookup, ServesTheExpectedEntry) {
  const LookupCase& c = GetParam();
  const Result<PageAsset> asset = lookupPageAsset(fixture().table(), c.path);
  ASSERT_TRUE(asset.ok()) << asset.error();
  EXPECT_EQ(asset.value().key, c.key);
  EXPECT_EQ(asset.value().contentType, c.contentType);
  // Whatever path was asked for, the bytes have to equal those stored under the expected key. This
  // holds for the sample pages because their HTML is plain ASCII, which the UTF-8 step leaves
  // unchanged.
  EXPECT_EQ(asset.value().bytes, *fixture().table().get(c.key));
}

// For "/docs" there is neither an entry of that name nor "/docs.html", so "/docs/index.html"
// answers. "/crm/lead/42" matches in no form and ends at the root page. A misspelt file such as
// "/FAVICON.ICO" therefore succeeds too, as text/html, so success does not prove that the file
// exists. In "/%ZZ" the invalid pair is not decoded and the path misses.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, PageLookup,
    ::testing::Values(
        LookupCase{"/", "/index.html", "text/html"}, LookupCase{"", "/index.html", "text/html"},
        LookupCase{"/index.html", "/index.html", "text/html"},
        LookupCase{"/index", "/index.html", "text/html"},  // ".html" appended
        LookupCase{"/about", "/about.html", "text/html"},
        LookupCase{"/docs", "/docs/index.html", "text/html"},  // "/index.html" appended
        LookupCase{"/docs/", "/docs/index.html", "text/html"},
        LookupCase{"/crm", "/index.html", "text/html"},  // a route of the page
        LookupCase{"/crm/lead/42", "/index.html", "text/html"},
        LookupCase{"/(app)/(tabs)/aufgaben/7", "/index.html", "text/html"},
        LookupCase{"/favicon.ico/", "/favicon.ico", "image/vnd.microsoft.icon"},
        LookupCase{"%2Findex.html", "/index.html", "text/html"},  // %2F is a slash
        LookupCase{"/index%2Ehtml", "/index.html", "text/html"},  // %2E is a full stop
        LookupCase{"/static%2Fjs%2Fentry-abc.js", "/static/js/entry-abc.js", "text/javascript"},
        LookupCase{"/Index.html", "/index.html", "text/html"},  // case-sensitive: last fallback
        LookupCase{"/FAVICON.ICO", "/index.html", "text/html"},
        LookupCase{"//static//js/entry-abc.js", "/static/js/entry-abc.js", "text/javascript"},
        LookupCase{"/./static/./js/entry-abc.js", "/static/js/entry-abc.js", "text/javascript"},
        LookupCase{"/static/../index.html", "/index.html", "text/html"},  // ".." stays: a miss
        LookupCase{"/%ZZ", "/index.html", "text/html"}));

// These paths are stored keys, so no fallback takes part. The sample's logo.svg begins with a PNG
// signature and still has to come out as SVG.
INSTANTIATE_TEST_SUITE_P(
    ContentTypes, PageLookup,
    ::testing::Values(
        LookupCase{"/static/js/entry-abc.js", "/static/js/entry-abc.js", "text/javascript"},
        LookupCase{"/metadata.json", "/metadata.json", "application/json"},
        LookupCase{"/static/media/icon.png", "/static/media/icon.png", "image/png"},
        LookupCase{"/static/media/inter.ttf", "/static/media/inter.ttf", "application/font-sfnt"},
        LookupCase{"/static/media/logo.svg", "/static/media/logo.svg", "image/svg+xml"},
        LookupCase{"/static/media/style.css", "/static/media/style.css", "text/css"},
        LookupCase{"/LICENSE", "/LICENSE", "application/octet-stream"}));

TEST(PageLookupErrors, AMissEverywhereNamesThePath) {
  const EmbeddedAssetTable empty(0, {}, {}, CspHashes{});
  for (const char* path : {"/", "/crm", "/a%2Fb"}) {
    const Result<PageAsset> asset = lookupPageAsset(empty, path);
    ASSERT_FALSE(asset.ok());
    // The message carries the path as it was passed in: "/a%2Fb" stays encoded and does not become
    // "/a/b".
    EXPECT_EQ(asset.error(), std::string("asset not found: ") + path);
  }
}

TEST(PageLookupErrors, PagesAreServedAsValidUtf8) {
  const test::FixtureTable fixture({
      {"/index.html", test::bytesOf("<script src=\"/e.js\"></script>caf\xC3\xA9 \xFF!")},
      {"/e.js", test::bytesOf("\xFF")},
  });
  const Result<PageAsset> page = lookupPageAsset(fixture.table(), "/");
  ASSERT_TRUE(page.ok());
  // C3 A9 is a valid character and stays. FF cannot occur in UTF-8 and becomes EF BF BD, the
  // replacement character, so the page grows by two bytes.
  EXPECT_EQ(page.value().bytes,
            test::bytesOf("<script src=\"/e.js\"></script>caf\xC3\xA9 \xEF\xBF\xBD!"));
  const Result<PageAsset> script = lookupPageAsset(fixture.table(), "/e.js");
  ASSERT_TRUE(script.ok());
  EXPECT_EQ(script.value().bytes, test::bytesOf("\xFF"));  // other files go out unchanged
}

}  // namespace
}  // namespace rivo::config
