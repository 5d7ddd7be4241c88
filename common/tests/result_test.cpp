#include "rivo/result.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rivo {
namespace {

struct Failure {
  int code;
};

Result<int, Failure> parsed(const std::string& text) {
  if (text.empty()) return Failure{1};
  return static_cast<int>(text.size());
}

// Two steps, each of which may fail; `ran` records how far it got.
Result<std::string, Failure> twice(const std::string& first, const std::string& second,
                                   std::vector<std::string>& ran) {
  RIVO_TRY_ASSIGN(const int a, parsed(first));
  ran.emplace_back("first");
  RIVO_TRY(parsed(second));
  ran.emplace_back("second");
  return std::to_string(a);
}

TEST(ResultPassUp, TheFirstFailureReturnsAndLaterStepsDoNotRun) {
  struct Case {
    std::string first, second;
    bool ok;
    std::vector<std::string> ran;
  };
  const std::vector<Case> cases{
      {"abc", "x", true, {"first", "second"}},
      {"", "x", false, {}},
      {"abc", "", false, {"first"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ran;
    auto out = twice(c.first, c.second, ran);
    EXPECT_EQ(out.ok(), c.ok) << c.first << "|" << c.second;
    EXPECT_EQ(ran, c.ran) << c.first << "|" << c.second;
    if (out) {
      EXPECT_EQ(out.value(), "3");
    } else {
      EXPECT_EQ(out.error().code, 1);
    }
  }
}

Result<std::unique_ptr<int>> owned(bool ok) {
  if (!ok) return Error{"kein Wert"};
  return std::make_unique<int>(7);
}

// Values that can only be moved pass through, and an Error passes up whole, not only its text.
Result<int> unwrapped(bool ok) {
  RIVO_TRY_ASSIGN(auto p, owned(ok));
  return *p;
}

TEST(ResultPassUp, MovesTheValueAndPassesAnErrorUpWhole) {
  EXPECT_EQ(unwrapped(true).value(), 7);
  EXPECT_EQ(unwrapped(false).error(), "kein Wert");
}

}  // namespace
}  // namespace rivo
