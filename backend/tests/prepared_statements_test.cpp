#include <gtest/gtest.h>

#include "pg.h"

namespace rivo::backend {
namespace {

TEST(GatewayPreparedStatements, FindsWhatWasAddedByItsText) {
  PreparedStatements cache(4);
  EXPECT_EQ(cache.find("SELECT 1"), nullptr);
  const std::string name = cache.newName();
  cache.add("SELECT 1", name);
  ASSERT_NE(cache.find("SELECT 1"), nullptr);
  EXPECT_EQ(*cache.find("SELECT 1"), name);
  EXPECT_EQ(cache.find("SELECT 2"), nullptr);
}

TEST(GatewayPreparedStatements, NamesAreNeverHandedOutTwice) {
  PreparedStatements cache(2);
  const std::string first = cache.newName();
  cache.add("a", first);
  cache.clear();
  // After a clear the server may still know the old names until they are deallocated.
  EXPECT_NE(cache.newName(), first);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(GatewayPreparedStatements, EvictsTheLeastRecentlyUsedFirst) {
  PreparedStatements cache(3);
  cache.add("a", "n_a");
  cache.add("b", "n_b");
  cache.add("c", "n_c");
  ASSERT_NE(cache.find("a"), nullptr);  // "b" is now the oldest use
  EXPECT_EQ(cache.evict(1, {}), std::vector<std::string>{"n_b"});
  EXPECT_EQ(cache.find("b"), nullptr);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.evict(2, {}), std::vector<std::string>{"n_c"});
}

TEST(GatewayPreparedStatements, KeepsTheStatementsOfTheRunningRequest) {
  PreparedStatements cache(2);
  cache.add("setup", "n_setup");
  cache.add("read", "n_read");
  // "setup" is the oldest but is needed by the request that makes room.
  EXPECT_EQ(cache.evict(1, {"setup", "other"}), std::vector<std::string>{"n_read"});
  ASSERT_NE(cache.find("setup"), nullptr);
  // Nothing more can go: the rest is kept, even though the set stays full.
  EXPECT_TRUE(cache.evict(1, {"setup"}).empty());
}

TEST(GatewayPreparedStatements, AddingAKnownTextKeepsItsFirstName) {
  PreparedStatements cache(2);
  cache.add("a", "n1");
  cache.add("a", "n2");
  EXPECT_EQ(*cache.find("a"), "n1");
  EXPECT_EQ(cache.size(), 1u);
}

TEST(GatewayPreparedStatements, NothingGoesWhileThereIsRoom) {
  PreparedStatements cache(3);
  cache.add("a", "n_a");
  EXPECT_TRUE(cache.evict(2, {}).empty());
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace rivo::backend
