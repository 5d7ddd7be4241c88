/*
 * Pins how raw IMAP answers to EXAMINE and SEARCH are parsed, without a server or a session.
 */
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
  // A message count without UIDVALIDITY and UIDNEXT is not enough for a result.
  EXPECT_FALSE(parseExamine("* 1 EXISTS\r\n"));
}

TEST(ImapAnswers, SearchGivesTheUidsAfterTheLastSeen) {
  // The result is sorted, the repeated 7 appears once, and 5 is left out because it was already
  // seen.
  EXPECT_EQ(parseSearch("* SEARCH 9 5 7 6 7\r\n", 5), (std::vector<std::uint64_t>{6, 7, 9}));
  EXPECT_EQ(parseSearch("* search 3\r\n", 0), (std::vector<std::uint64_t>{3}));
  // A star range names the last message even when it is older than its start.
  EXPECT_TRUE(parseSearch("* SEARCH 12\r\n", 12).empty());
  EXPECT_TRUE(parseSearch("* SEARCH\r\n", 0).empty());
  // 18446744073709551616 is 2^64, one more than a 64-bit UID can hold, so it is dropped rather
  // than wrapped to 0.
  EXPECT_TRUE(
      parseSearch("* 3 EXISTS\r\n* SEARCHX 4\r\n* SEARCH 4x 18446744073709551616\r\n", 0).empty());
}

}  // namespace
}  // namespace rivo::mail
