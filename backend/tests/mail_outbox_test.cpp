/*
 * Appends mails to a file with one JSON object per line, then reads the file back to check
 * content, time stamp and permissions. Each test works in its own temporary directory, which is
 * removed with everything in it when the test ends.
 */
#include "mail_outbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rivo::backend {
namespace {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the six X in place, so it needs a writable buffer and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "rivo-outbox-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// A line that is not complete JSON makes the parser throw, which fails the calling test.
std::vector<nlohmann::json> lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(MailOutbox, AppendsOneStampedLinePerMailReadableOnlyByItsOwner) {
  TempDir dir;
  const auto file = dir.path / "outbox.jsonl";
  MailOutbox outbox(file.string());
  ASSERT_TRUE(outbox.append({{"to", "a@x.test"}, {"subject", "Eins"}}));
  ASSERT_TRUE(
      outbox.appendAll(R"([{"to":"b@x.test","body":"Zeile 1\nZeile 2"},{"to":"c@x.test"}])"));
  const auto mails = lines(file);
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[0]["subject"], "Eins");
  // The line break inside the mail is stored as an escape; written raw it would split one mail
  // over two lines of the file.
  EXPECT_EQ(mails[1]["body"], "Zeile 1\nZeile 2");
  EXPECT_EQ(mails[2]["to"], "c@x.test");
  for (const auto& m : mails) EXPECT_TRUE(m["sent_at"].is_number_integer());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(MailOutbox, RefusesWhatIsNoListOfMailsAndReportsUnwritableFiles) {
  TempDir dir;
  MailOutbox outbox((dir.path / "outbox.jsonl").string());
  for (const char* text : {"", "{}", "[1]", "not json", R"({"to":"a"})"}) {
    EXPECT_FALSE(outbox.appendAll(text)) << text;
  }
  EXPECT_TRUE(outbox.appendAll("[]"));
  // The parent directory does not exist and is not created, so the append has to report failure.
  MailOutbox nowhere((dir.path / "missing" / "outbox.jsonl").string());
  EXPECT_FALSE(nowhere.append({{"to", "a@x.test"}}));
  MailOutbox off("");
  EXPECT_TRUE(off.append({{"to", "a@x.test"}}));
}

}  // namespace
}  // namespace rivo::backend
