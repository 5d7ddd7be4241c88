/*
 * Checks the payload mapping without a database; unknown payloads give an empty name, for which
 * the listener wakes nothing.
 */
#include "work_notice_listener.h"

#include <gtest/gtest.h>

namespace rivo::jobs {
namespace {

TEST(WorkNoticeListener, NoticesWakeTheirJob) {
  EXPECT_EQ(jobForNotice("fetch"), "mail_fetch");
  EXPECT_EQ(jobForNotice("outbox"), "mail_send");
  EXPECT_EQ(jobForNotice("kesto"), "kesto_runs");
  EXPECT_EQ(jobForNotice(""), "");
  EXPECT_EQ(jobForNotice("drop table"), "");
}

}  // namespace
}  // namespace rivo::jobs
