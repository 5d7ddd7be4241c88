/*
 * Checks the text produced for C++ string literals and byte arrays, including input that needs
 * escaping and an array without elements.
 */
#include "cpp_writer.h"

#include <gtest/gtest.h>

namespace rivo::tools {
namespace {

TEST(CppStringLiteral, EscapesEverythingUnusualAsThreeOctalDigits) {
  EXPECT_EQ(cppStringLiteral("/index.html"), "\"/index.html\"");
  EXPECT_EQ(cppStringLiteral("a\"b\\c?"), "\"a\\042b\\134c\\077\"");
  // The length is passed because the text starts with a NUL, and the split literal keeps "\0"
  // apart from "1". Three digits keep them apart in the output too.
  EXPECT_EQ(cppStringLiteral(std::string_view("\0"
                                              "1",
                                              2)),
            "\"\\0001\"");
  EXPECT_EQ(cppStringLiteral("\xC3\xA9\n"), "\"\\303\\251\\012\"");
}

TEST(AppendByteArray, WritesEveryByteAndAValidEmptyArray) {
  std::string out;
  const std::uint8_t bytes[] = {0, 7, 255};
  appendByteArray(out, "kX", bytes);
  EXPECT_NE(out.find("constexpr std::uint8_t kX[] = {"), std::string::npos);
  EXPECT_NE(out.find("0,7,255,"), std::string::npos);

  std::string empty;
  appendByteArray(empty, "kEmpty", {});
  EXPECT_NE(empty.find("kEmpty[] = {0"), std::string::npos);
}

}  // namespace
}  // namespace rivo::tools
