// Which LANGUAGE puts German first, and the environment programs started for the user get.
#include "rivo/platform/ui_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

namespace rivo::platform {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// The first argument is the locale, the second the LANGUAGE value. A null result means LANGUAGE
// can stay as it is; a string is the value to set.
TEST(UiLanguage, GermanComesFirstUnlessTheMessagesAreGermanAlready) {
  EXPECT_EQ(germanFirstLanguage(optional<string>("C.UTF-8"), nullopt), "de");
  EXPECT_EQ(germanFirstLanguage(nullopt, nullopt), "de");
  EXPECT_EQ(germanFirstLanguage(optional<string>("en_GB.UTF-8"), nullopt), "de");
  // Region, codeset and modifier after "de" make no difference.
  EXPECT_EQ(germanFirstLanguage(optional<string>("de_DE.UTF-8"), nullopt), nullopt);
  EXPECT_EQ(germanFirstLanguage(optional<string>("de_AT@euro"), nullopt), nullopt);
  // LANGUAGE decides over the locale when it is set.
  EXPECT_EQ(germanFirstLanguage(optional<string>("de_DE.UTF-8"), optional<string>("en")), "de:en");
  // The head of the LANGUAGE list decides: "de_CH:en" needs no change, while "fr:en" gets "de" in
  // front and keeps its own order.
  EXPECT_EQ(germanFirstLanguage(optional<string>("C"), optional<string>("de_CH:en")), nullopt);
  EXPECT_EQ(germanFirstLanguage(optional<string>("C"), optional<string>("fr:en")), "de:fr:en");
  // "dex" is no German.
  EXPECT_EQ(germanFirstLanguage(optional<string>("dex_XX"), nullopt), "de");
}

// LC_ALL and LC_MESSAGES outrank LANG for messages, so both are removed to make LANG the locale
// that counts.
TEST(UiLanguage, ProgramsStartedForTheUserGetTheUsersOwnLanguage) {
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANGUAGE", "en_US:en", 1);
  preferGermanTexts();
  EXPECT_STREQ(::getenv("LANGUAGE"), "de:en_US:en");
  // The process now runs with the changed LANGUAGE, so the user's value must have been remembered.
  const auto user = userLanguage();
  EXPECT_TRUE(user.changed);
  EXPECT_EQ(user.value, "en_US:en");
  const auto environment = userEnvironment();
  EXPECT_EQ(std::count(environment.begin(), environment.end(), "LANGUAGE=en_US:en"), 1);
  // Counts by prefix as well, so that a leftover "LANGUAGE=de:en_US:en" beside the restored entry
  // fails the test.
  EXPECT_EQ(std::count_if(environment.begin(), environment.end(),
                          [](const string& e) { return e.starts_with("LANGUAGE="); }),
            1);
  EXPECT_EQ(std::count(environment.begin(), environment.end(), "LANG=en_US.UTF-8"), 1);
}

}  // namespace
}  // namespace rivo::platform
