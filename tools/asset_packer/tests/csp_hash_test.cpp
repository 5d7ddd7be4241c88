/*
 * Checks the CSP hash against fixed digests, and the script lookup against small HTML snippets
 * covering quoting, letter case, relative paths and pages without a usable script.
 */
#include "csp_hash.h"

#include <gtest/gtest.h>

namespace rivo::tools {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(CspHash, KnownDigests) {
  EXPECT_EQ(cspSha256({}), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(cspSha256(bytesOf("abc")), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  // The prefix with its opening quote takes 8 characters, the Base64 of 32 bytes takes 44 and the
  // closing quote 1, which makes 53.
  EXPECT_EQ(cspSha256(bytesOf("abc")).size(), 53u);
}

TEST(EntryScriptKey, FindsTheFirstScriptSource) {
  struct Case {
    const char* html;
    std::optional<std::string> key;
  };
  // Inline scripts are passed over, while a source on another host, with or without a scheme,
  // gives no key.
  const Case cases[] = {
      {R"(<body><script src="/static/js/entry-1.js" defer></script></body>)",
       "/static/js/entry-1.js"},
      {R"(<script defer src='static/js/e.js'></script>)", "/static/js/e.js"},
      {R"(<SCRIPT type="module" SRC="./e.js"></SCRIPT>)", "/e.js"},
      {R"(<script>inline()</script><script src="/b.js"></script>)", "/b.js"},
      {R"(<script src="/a.js"></script><script src="/b.js"></script>)", "/a.js"},
      {R"(<script src="https://cdn.invalid/x.js"></script>)", std::nullopt},
      {R"(<script src="//cdn.invalid/x.js"></script>)", std::nullopt},
      {R"(<div data-src="/x.js"></div>)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(entryScriptKey(c.html), c.key) << c.html;
}

}  // namespace
}  // namespace rivo::tools
