/*
 * Checks the two halves of remembering the page's background: parsing a computed CSS colour into
 * an Rgb, and keeping that Rgb in a file between runs. Both report unusable input as an empty
 * optional. The second test works on a real file in a fresh temporary folder.
 */
#include "rivo/shell/page_background.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace rivo::shell {
namespace {

namespace fs = std::filesystem;

TEST(PageBackground, ReadsOpaqueComputedColoursOnly) {
  const std::vector<std::pair<std::string, std::optional<Rgb>>> cases = {
      {"rgb(15, 15, 16)", Rgb{15, 15, 16}},
      {"rgb(255,255,255)", Rgb{255, 255, 255}},
      {"rgba(24, 24, 27, 1)", Rgb{24, 24, 27}},
      // A page that shows what lies beneath it says nothing about its colour.
      {"rgba(0, 0, 0, 0)", std::nullopt},
      {"rgba(37, 99, 235, 0.5)", std::nullopt},
      {"rgb(256, 0, 0)", std::nullopt},
      {"rgb(-1, 0, 0)", std::nullopt},
      {"rgb(1, 2)", std::nullopt},
      {"rgb(1, 2, 3, 4)", std::nullopt},
      {"rgb(1, 2, 3", std::nullopt},
      {"#0f0f10", std::nullopt},
      {"color(srgb 0.1 0.1 0.1)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [css, colour] : cases) EXPECT_EQ(parseComputedColour(css), colour) << css;
}

TEST(PageBackground, IsKeptFromOneRunToTheNext) {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string and
  // holds the real folder name only afterwards.
  std::string pattern = (fs::temp_directory_path() / "rivo-background-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // The web view's data folder does not exist before the first run.
  const fs::path file = dir / "com.belura.rivo" / "page-background";
  EXPECT_EQ(readKeptBackground(file), std::nullopt);
  ASSERT_TRUE(keepBackground(file, Rgb{15, 15, 16}));
  EXPECT_EQ(readKeptBackground(file), (Rgb{15, 15, 16}));
  ASSERT_TRUE(keepBackground(file, Rgb{255, 255, 255}));
  EXPECT_EQ(readKeptBackground(file), (Rgb{255, 255, 255}));
  // No sibling with the suffix ".new" may be left behind once a colour has been kept.
  EXPECT_FALSE(fs::exists(file.string() + ".new"));

  // An empty file, five digits instead of six, a non-hex digit, a word and the CSS notation must
  // all read as nothing kept.
  for (const std::string damaged : {"", "#0f0f1", "#0f0f1g\n", "dark\n", "rgb(15, 15, 16)\n"}) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(file, std::ios::trunc) << damaged;
    EXPECT_EQ(readKeptBackground(file), std::nullopt) << damaged;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rivo::shell
