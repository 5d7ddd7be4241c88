/*
 * Checks the embedded asset table from both ends: whole tables packed from sample files, and a
 * one-entry table whose compressed stream can be swapped for a damaged one. The first kind covers
 * key lookup, slot order and hashes, the second the ways in which decoding can fail. A missing key
 * and an unreadable stream both show up as an absent value.
 */
#include "rivo/config/embedded_asset_table.h"

#include <gtest/gtest.h>

#include <set>

#include "fixture_table.h"

namespace rivo::config {
namespace {

using test::FixtureTable;

// Compares with the source files rather than the stored data, so hashing, key comparison and
// decompression all have to work.
TEST(EmbeddedAssetTable, GetReturnsTheOriginalBytesOfEveryFile) {
  const std::vector<tools::PageFile> files = test::samplePage();
  const FixtureTable fixture(files);
  for (const tools::PageFile& file : files) {
    const auto bytes = fixture.table().get(file.key);
    ASSERT_TRUE(bytes.has_value()) << file.key;
    EXPECT_EQ(*bytes, file.bytes) << file.key;
  }
}

// An entry found at its own index proves that the lookup agrees with the stored order; the set
// then confirms that no slot was given out twice.
TEST(EmbeddedAssetTable, EveryKeyHasItsOwnSlotAndIterateIsInSlotOrder) {
  const FixtureTable fixture(test::samplePage());
  const auto entries = fixture.table().iterate();
  std::set<std::size_t> slots;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto slot = fixture.table().slotOf(entries[i].key);
    ASSERT_TRUE(slot.has_value()) << entries[i].key;
    EXPECT_EQ(*slot, i);
    slots.insert(*slot);
  }
  EXPECT_EQ(slots.size(), entries.size());
}

// The keys include near misses of "/index.html" in case, leading slash and trailing slash. Hashing
// still gives each of them a slot, so it is the key comparison that must turn them away.
TEST(EmbeddedAssetTable, AbsentKeysMissAfterOneCompare) {
  const FixtureTable fixture(test::samplePage());
  for (const char* key : {"/nothing.js", "/Index.html", "index.html", "/index.html/", "", "/"}) {
    EXPECT_FALSE(fixture.table().slotOf(key).has_value()) << key;
    EXPECT_FALSE(fixture.table().get(key).has_value()) << key;
  }
}

// slotOf has to return before hashing here, because both lengths it would divide by are zero.
TEST(EmbeddedAssetTable, EmptyTableHasNothing) {
  const EmbeddedAssetTable empty(0, {}, {}, CspHashes{});
  EXPECT_FALSE(empty.get("/index.html").has_value());
  EXPECT_TRUE(empty.iterate().empty());
  EXPECT_TRUE(empty.cspHashesFor("/index.html").empty());
}

// One entry whose stored stream is replaced; the key stays findable.
class DamagedEntry : public ::testing::Test {
 protected:
  // With one displacement and one entry, every hash taken modulo 1 is slot 0, so the key is found
  // whatever the seed and only the stream decides the result.
  std::optional<std::vector<std::uint8_t>> getWith(std::vector<std::uint8_t> stream) {
    // The stream is kept in a member because the entry only refers to its bytes, which must
    // outlive the lookup.
    stream_ = std::move(stream);
    entry_ = EmbeddedAsset{"/index.html", stream_};
    const EmbeddedAssetTable table(seed_, displacements_, {&entry_, 1}, CspHashes{});
    return table.get("/index.html");
  }
  std::vector<std::uint8_t> goodStream() {
    const FixtureTable fixture(test::samplePage());
    const auto big = fixture.table().slotOf("/static/js/entry-abc.js");
    const auto data = fixture.table().iterate()[*big].data;
    // Returns a copy, since the fixture that holds the data is destroyed when this function ends.
    return {data.begin(), data.end()};
  }

  std::uint64_t seed_ = 1;
  std::vector<Displacement> displacements_{{0, 0}};
  std::vector<std::uint8_t> stream_;
  EmbeddedAsset entry_{};
};

TEST_F(DamagedEntry, IntactStreamDecodes) {
  const auto bytes = getWith(goodStream());
  ASSERT_TRUE(bytes.has_value());
  // More than ten output windows of 4,096 bytes make the decoder loop and grow its buffer.
  EXPECT_GT(bytes->size(), 4096u * 10);  // many output windows
}

TEST_F(DamagedEntry, TruncatedStreamIsAbsent) {
  std::vector<std::uint8_t> stream = goodStream();
  ASSERT_GT(stream.size(), 4096u);  // several input pieces
  // With one byte missing, the decoder still asks for input once everything is consumed, which
  // counts as a failure. The cut to 5000 bytes below ends 904 bytes into the second input piece.
  stream.resize(stream.size() - 1);
  EXPECT_FALSE(getWith(stream).has_value());
  stream.resize(5000);
  EXPECT_FALSE(getWith(stream).has_value());
}

TEST_F(DamagedEntry, CorruptOrEmptyStreamIsAbsent) {
  std::vector<std::uint8_t> stream = goodStream();
  // XOR with a nonzero value changes every byte it touches, so the damage is certain and spread
  // over the stream, beginning with its first byte.
  for (std::size_t i = 0; i < stream.size(); i += 97) stream[i] ^= 0x5A;
  EXPECT_FALSE(getWith(stream).has_value());
  // An empty stream fails at once: the decoder wants input while the offset already equals the
  // size of 0.
  EXPECT_FALSE(getWith({}).has_value());
  EXPECT_FALSE(getWith({0xFF, 0xFF, 0xFF}).has_value());
}

// Two different pages must give the same single hash, because the page path plays no part in the
// result.
TEST(EmbeddedAssetTable, CspHashesForAnyPageAreTheGlobalOnes) {
  const FixtureTable fixture(test::samplePage());
  for (const char* page : {"/index.html", "/about.html"}) {
    const std::vector<CspHash> hashes = fixture.table().cspHashesFor(page);
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].kind, CspHashKind::Script);
    EXPECT_EQ(hashes[0].value, fixture.packed().scriptCspHash);
  }
}

}  // namespace
}  // namespace rivo::config
