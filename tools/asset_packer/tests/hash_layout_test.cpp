/*
 * Checks the layout search by looking each key up again through config::slotFor, so the search and
 * the lookup must agree on the hashing. Further tests cover repeatability, no keys and equal keys.
 */
#include "hash_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace rivo::tools {
namespace {

std::vector<std::string> keysOf(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back("/static/media/file-" + std::to_string(i) + ".png");
  return keys;
}

TEST(HashLayout, EveryKeyGetsItsOwnSlotForManyTableSizes) {
  // The sizes sit around the bucket limit of five: 5 keys fill one bucket, 6 need two, and 26 need
  // six.
  for (const int count : {1, 2, 5, 6, 25, 26, 100, 1000}) {
    const std::vector<std::string> keys = keysOf(count);
    const std::optional<HashLayout> layout = findHashLayout(keys);
    ASSERT_TRUE(layout.has_value()) << count;
    EXPECT_EQ(layout->displacements.size(), static_cast<std::size_t>((count + 4) / 5)) << count;
    std::set<std::size_t> slots;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::size_t slot =
          config::slotFor(layout->hashSeed, layout->displacements, keys.size(), keys[i]);
      EXPECT_EQ(slot, layout->slotOfKey[i]) << keys[i];
      slots.insert(slot);
    }
    // As many distinct slots as keys means that no two keys share one.
    EXPECT_EQ(slots.size(), keys.size()) << count;
  }
}

TEST(HashLayout, SearchIsDeterministic) {
  const std::vector<std::string> keys = keysOf(25);
  const HashLayout a = *findHashLayout(keys);
  const HashLayout b = *findHashLayout(keys);
  EXPECT_EQ(a.hashSeed, b.hashSeed);
  EXPECT_EQ(a.slotOfKey, b.slotOfKey);
  ASSERT_EQ(a.displacements.size(), b.displacements.size());
  for (std::size_t i = 0; i < a.displacements.size(); ++i) {
    EXPECT_EQ(a.displacements[i].d1, b.displacements[i].d1);
    EXPECT_EQ(a.displacements[i].d2, b.displacements[i].d2);
  }
}

TEST(HashLayout, EmptyTableNeedsNoDisplacements) {
  const std::optional<HashLayout> layout = findHashLayout({});
  ASSERT_TRUE(layout.has_value());
  EXPECT_TRUE(layout->displacements.empty());
}

TEST(HashLayout, DuplicateKeysCannotBeLaidOut) {
  // Uses a single seed to stay quick. Both keys fall into the only bucket and collide under all
  // four displacement pairs.
  EXPECT_FALSE(tryHashLayout({"/a", "/a"}, 1).has_value());
}

}  // namespace
}  // namespace rivo::tools
