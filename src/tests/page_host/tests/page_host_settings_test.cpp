/*
 * The tests pass hand-made environment lists to readPageHostSettings and compare the settings or
 * the exact error text, so none of them depends on the real environment. The script for the page
 * is checked as text, without running it.
 */
#include "page_host_settings.h"

#include <gtest/gtest.h>

namespace rivo::testing {
namespace {

// Mixes valid entries with three that must leave no trace: an unrelated variable, a parameter
// without a name and an entry without an equals sign.
TEST(PageHostSettings, ReadsThePageItsParametersAndTheUpdaterReplacements) {
  const auto settings = readPageHostSettings({
      "HOME=/home/test",
      "RIVO_TEST_PAGE=/tmp/page",
      "RIVO_PAGE_PARAM_driver=tasks/desktop/tasks.driver.tsx",
      "RIVO_PAGE_PARAM_password=a=b=c",
      "RIVO_PAGE_PARAM_=ignored: no name",
      "RIVO_TEST_UPDATER_ENDPOINT=https://127.0.0.1:4443/latest.json",
      "RIVO_TEST_UPDATER_CA=/tmp/ca.pem",
      "NOT_AN_ASSIGNMENT",
  });
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings.value().pageFolder, "/tmp/page");
  // The whole map is compared, so a parameter under an empty name would fail here. The password
  // keeps its later equals signs.
  EXPECT_EQ(settings.value().pageParams,
            (std::map<std::string, std::string>{{"driver", "tasks/desktop/tasks.driver.tsx"},
                                                {"password", "a=b=c"}}));
  EXPECT_EQ(settings.value().updaterEndpoint, "https://127.0.0.1:4443/latest.json");
  EXPECT_EQ(settings.value().updaterCaBundle, "/tmp/ca.pem");
  // Names that are absent leave the defaults in place.
  EXPECT_FALSE(settings.value().mockCaptureDevices);
  EXPECT_FALSE(settings.value().denyMicrophone);
  EXPECT_TRUE(settings.value().fileChooserAnswer.empty());
}

TEST(PageHostSettings, ReadsTheFilesThatAnswerTheFileChooser) {
  const auto two = readPageHostSettings(
      {"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_FILE_CHOOSER=/tmp/a b.pdf:/tmp/c.txt"});
  ASSERT_TRUE(two.ok()) << two.error();
  // A space is an ordinary character in a path; only the colon separates.
  EXPECT_EQ(two.value().fileChooserAnswer,
            (std::vector<std::filesystem::path>{"/tmp/a b.pdf", "/tmp/c.txt"}));
  // A variable that is set but empty means no files, the same as one that is not set.
  const auto none = readPageHostSettings({"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_FILE_CHOOSER="});
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none.value().fileChooserAnswer.empty());
}

TEST(PageHostSettings, SwitchesTheMockMicrophoneAndItsRefusalOnlyWithOne) {
  const auto on = readPageHostSettings(
      {"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_MOCK_CAPTURE=1", "RIVO_TEST_DENY_MICROPHONE=1"});
  ASSERT_TRUE(on.ok()) << on.error();
  EXPECT_TRUE(on.value().mockCaptureDevices);
  EXPECT_TRUE(on.value().denyMicrophone);
  // Neither "yes" nor an empty value is exactly "1", so both switches stay off without an error.
  const auto off = readPageHostSettings(
      {"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_MOCK_CAPTURE=yes", "RIVO_TEST_DENY_MICROPHONE="});
  ASSERT_TRUE(off.ok()) << off.error();
  EXPECT_FALSE(off.value().mockCaptureDevices);
  EXPECT_FALSE(off.value().denyMicrophone);
}

TEST(PageHostSettings, RefusesWhatItCannotServe) {
  struct Case {
    std::vector<std::string_view> environment;
    const char* error;
  };
  // The last case has an empty item between two colons, so its message ends right after the space.
  // The relative path in the case before it is refused although the first path is valid.
  const Case cases[] = {
      {{}, "RIVO_TEST_PAGE names no page folder"},
      {{"RIVO_TEST_PAGE="}, "RIVO_TEST_PAGE names no page folder"},
      {{"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_UPDATER_CA=ca.pem"},
       "RIVO_TEST_UPDATER_CA must be an absolute path: ca.pem"},
      {{"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_FILE_CHOOSER=/tmp/a.pdf:b.pdf"},
       "RIVO_TEST_FILE_CHOOSER names a path that is not absolute: b.pdf"},
      {{"RIVO_TEST_PAGE=/tmp/page", "RIVO_TEST_FILE_CHOOSER=/tmp/a.pdf::/tmp/b.pdf"},
       "RIVO_TEST_FILE_CHOOSER names a path that is not absolute: "},
  };
  for (const Case& c : cases) {
    const auto settings = readPageHostSettings(c.environment);
    ASSERT_FALSE(settings.ok());
    EXPECT_EQ(settings.error(), c.error);
  }
}

TEST(PageHostSettings, TheParametersScriptCarriesValuesAsStrings) {
  EXPECT_EQ(pageParamsScript({}),
            "Object.defineProperty(window, \"__RIVO_TEST_PARAMS__\", {value: Object.freeze({})});");
  const std::string script = pageParamsScript({{"email", "a\"b"}, {"quote", "</script>\u00e4"}});
  EXPECT_NE(script.find(R"({"email":"a\"b","quote":"</script>\u00e4"})"), std::string::npos)
      << script;
}

}  // namespace
}  // namespace rivo::testing
