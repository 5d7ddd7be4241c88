/*
 * Pins down how the path functions treat text: normalising, joining, resolving against a given
 * base and splitting off components. Inputs are plain strings, and no test creates the paths it
 * names.
 */
#include "path_text.h"

#include <gtest/gtest.h>

namespace pt = rivo::shell::modules::path_text;

TEST(PathText, NormalizeJoinAndResolve) {
  const struct {
    const char* in;
    const char* out;
  } normalized[] = {
      {"", "."},
      {"/", "/"},
      {"//a//b/", "/a/b/"},
      {"/a/./b/../c", "/a/c"},
      {"/../a", "/a"},
      {"a/../..", ".."},
      {"../a/./b", "../a/b"},
      {"./", "./"},
      {"a/b/../../", "./"},
      {"/Büro/ä b", "/Büro/ä b"},
  };
  for (const auto& c : normalized) EXPECT_EQ(pt::normalize(c.in), c.out) << c.in;

  EXPECT_EQ(pt::join({"/home/anna", "Downloads", "../Bilder", "x.png"}), "/home/anna/Bilder/x.png");
  // An empty piece is skipped and a later "/b" is simply appended, whereas resolve starts over at
  // an absolute piece.
  EXPECT_EQ(pt::join({"a", "", "/b"}), "a/b");
  EXPECT_EQ(pt::join({}), ".");

  EXPECT_EQ(pt::resolve({"x", "y"}, "/work"), "/work/x/y");
  // "/etc" discards "/work" and "x", then ".." leaves "/etc", giving "/tmp". The trailing slash is
  // dropped here, though normalize keeps it.
  EXPECT_EQ(pt::resolve({"x", "/etc", "../tmp/"}, "/work"), "/tmp");
  EXPECT_EQ(pt::resolve({}, "/work"), "/work");
  EXPECT_TRUE(pt::isAbsolute("/a"));
  EXPECT_FALSE(pt::isAbsolute("a/b"));
}

TEST(PathText, ComponentsAndTheirRefusals) {
  EXPECT_EQ(pt::dirname("/a/b/c.txt").value(), "/a/b");
  EXPECT_EQ(pt::dirname("/a/b/").value(), "/a");
  EXPECT_EQ(pt::dirname("/a").value(), "/");
  EXPECT_EQ(pt::dirname("a").value(), ".");
  EXPECT_FALSE(pt::dirname("/").ok());
  EXPECT_FALSE(pt::dirname("").ok());

  EXPECT_EQ(pt::extname("/a/archive.tar.gz").value(), "gz");
  // A leading dot, no dot, a final dot and the bare root all give the same error text.
  for (const char* none : {"/a/.bashrc", "a", "a.", "/"})
    EXPECT_EQ(pt::extname(none).error(), "Couldn't get the extension of the file") << none;

  EXPECT_EQ(pt::basename("/a/b/Bericht.pdf").value(), "Bericht.pdf");
  EXPECT_EQ(pt::basename("/a/b/Bericht.pdf", ".pdf").value(), "Bericht");
  EXPECT_EQ(pt::basename("/a/b/", "").value(), "b");
  EXPECT_EQ(pt::basename(".pdf", ".pdf").value(), ".pdf");  // never empty
  for (const char* none : {"/", "", "..", "a/.."}) EXPECT_FALSE(pt::basename(none).ok()) << none;
}
