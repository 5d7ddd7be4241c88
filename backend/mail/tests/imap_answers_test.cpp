#include "imap_session.h"

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

TEST(ImapAnswers, ExamineGivesValidityNextAndCount) {
  const auto s = parseExamine(
      "* FLAGS (\\Answered \\Seen)\r\n* OK [PERMANENTFLAGS ()] Read-only mailbox.\r\n"
      "* 12 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 1797419796] UIDs valid\r\n"
      "* OK [UIDNEXT 40] Predicted next UID\r\n");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->uidValidity, 1797419796u);
  EXPECT_EQ(s->uidNext, 40u);
  EXPECT_EQ(s->exists, 12u);
  EXPECT_FALSE(parseExamine("* 1 EXISTS\r\n"));
}

TEST(ImapAnswers, UidFlagsAfterTheLastSeen) {
  const auto entries = parseUidFlags(
      "* 3 FETCH (UID 7 FLAGS (\\Seen))\r\n* 1 FETCH (FLAGS () UID 5)\r\n"
      "* 4 FETCH (UID 9 FLAGS (\\Answered))\r\n* 2 FETCH (UID 6 FLAGS (\\seen \\Flagged))\r\n"
      "* 4 FETCH (UID 9 FLAGS (\\Answered))\r\n",
      5);
  ASSERT_EQ(entries.size(), 3u);  // 5 is not after 5; the repeated 9 counts once
  EXPECT_EQ(entries[0].uid, 6u);
  EXPECT_TRUE(entries[0].seen);
  EXPECT_EQ(entries[1].uid, 7u);
  EXPECT_TRUE(entries[1].seen);
  EXPECT_EQ(entries[2].uid, 9u);
  EXPECT_FALSE(entries[2].seen);
}

TEST(ImapAnswers, TheLastMessageAnsweredForAStarRangeIsNotNew) {
  EXPECT_TRUE(parseUidFlags("* 9 FETCH (UID 12 FLAGS ())\r\n", 12).empty());
}

}  // namespace
}  // namespace rivo::mail
