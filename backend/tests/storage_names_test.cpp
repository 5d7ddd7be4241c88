/*
 * Checks the rules for object names and the headers made from them. objectNameProblem returns
 * nothing for a good name and otherwise a message that says what is wrong; the tests look for a
 * fragment of it. The other helpers decode escapes in paths, judge MIME types and build the
 * Content-Disposition value.
 */
#include "storage_names.h"

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

const std::string kFolder =
    "20000000-0000-4000-8000-000000000001/30000000-0000-4000-8000-000000000001/";

TEST(StorageNames, AcceptsThePagesPathsAndOrdinaryUnicode) {
  // Dots are fine as part of a longer segment such as "c..d". The last name is filled up to
  // exactly 1024 bytes, the longest allowed; the list of refused names has one of 1025.
  for (const std::string& name :
       {kFolder + "mj3k2l1a-0a1b2c3d.pdf", kFolder + "Angebot Müller (2).pdf",
        kFolder + "a.b/c..d/…", std::string("x"),
        kFolder + std::string(1024 - kFolder.size(), 'a')}) {
    EXPECT_EQ(objectNameProblem(name), std::nullopt) << name;
  }
}

TEST(StorageNames, RefusesNamesThatCouldEscapeOrConfuse) {
  // problem is a piece of the expected message, so rewording a message can fail this test. The
  // name with a zero byte is built with an explicit length, because a plain literal would end at
  // the zero.
  const struct {
    std::string name;
    std::string problem;
  } cases[] = {
      {"", "empty"},
      {"/a/b", "starts with"},
      {"a//b", "empty segment"},
      {"a/b/", "empty segment"},
      {"a/./b", "\".\" or \"..\""},
      {"a/../b", "\".\" or \"..\""},
      {"..", "\".\" or \"..\""},
      {"a\\b", "backslash"},
      {std::string("a\0b", 3), "control"},
      {"a\nb", "control"},
      {"a\x7f", "control"},
      {"a\xc2\x85", "control"},  // U+0085, a C1 control
      {"a\xff", "UTF-8"},
      {"a\xc0\xaf", "UTF-8"},          // overlong "/"
      {"a\xed\xa0\x80", "UTF-8"},      // a surrogate
      {"a\xf4\x90\x80\x80", "UTF-8"},  // above U+10FFFF
      {"a\xe2\x82", "UTF-8"},          // cut short
      {"a?b", "\"?\" or \"#\""},
      {"a#b", "\"?\" or \"#\""},
      {std::string(1025, 'a'), "1024 bytes"},
  };
  for (const auto& c : cases) {
    const auto problem = objectNameProblem(c.name);
    ASSERT_TRUE(problem.has_value()) << c.name;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << c.name << ": " << *problem;
  }
}

TEST(StorageNames, PathEscapesDecodeOnlyWhenWellFormed) {
  // %2F turns into a real slash, so a check of the segments has to look at the decoded name.
  EXPECT_EQ(decodePathEscapes("a%20M%C3%BCller%2Fb"), "a Müller/b");
  EXPECT_EQ(decodePathEscapes("100%.pdf"), "100%.pdf");
  // An escape with wrong or missing digits stays as written and is no error.
  EXPECT_EQ(decodePathEscapes("%zz%4"), "%zz%4");
  EXPECT_EQ(decodePathEscapes("%252e"), "%2e");  // decoded once only
  // Unlike in a query string, "+" is an ordinary character in a path.
  EXPECT_EQ(decodePathEscapes("a+b"), "a+b");
}

TEST(StorageNames, MimeTypesMustBePrintableWithASlash) {
  EXPECT_TRUE(isAcceptableMimeType("application/pdf"));
  EXPECT_TRUE(isAcceptableMimeType("text/plain;charset=UTF-8"));
  EXPECT_FALSE(isAcceptableMimeType(""));
  EXPECT_FALSE(isAcceptableMimeType("pdf"));
  // A line break in the type would begin a new header when the type is sent back.
  EXPECT_FALSE(isAcceptableMimeType("text/html\r\nSet-Cookie: a=b"));
  EXPECT_FALSE(isAcceptableMimeType("text/" + std::string(300, 'a')));
}

TEST(StorageNames, DispositionNamesTheLastSegmentSafely) {
  EXPECT_EQ(inlineDisposition("w/u/mj3k-0a1b.pdf"),
            "inline; filename=\"mj3k-0a1b.pdf\"; filename*=UTF-8''mj3k-0a1b.pdf");
  // The plain filename gets "_" for each byte it cannot carry: Ü is two bytes in UTF-8 and becomes
  // "__", and the quotes, the semicolon and the percent sign become one each. filename* keeps the
  // full name as escaped UTF-8, with %C3%9C for the Ü.
  EXPECT_EQ(inlineDisposition("w/u/Über \"x\";%.pdf"),
            "inline; filename=\"__ber _x_;_.pdf\"; "
            "filename*=UTF-8''%C3%9Cber%20%22x%22%3B%25.pdf");
}

}  // namespace
}  // namespace rivo::backend
