/*
 * Packs page files in memory with the asset packer and presents the result as a lookup table for
 * tests. The constructor packs first, then fills the entry and hash vectors, and builds the table
 * over them last, since the table points into those vectors.
 */
#include "fixture_table.h"

#include <stdexcept>

#include "pack.h"

namespace rivo::config::test {
namespace {

// Turns a packing error into an exception, because the constructor's initializer list has no way
// to return a Result.
tools::PackedTable packOrThrow(std::vector<tools::PageFile> files) {
  Result<tools::PackedTable> packed = tools::packPage(std::move(files));
  if (!packed) throw std::runtime_error(packed.error());
  return std::move(packed).value();
}

}  // namespace

// The table starts out empty because the vectors it needs are filled only in the body.
FixtureTable::FixtureTable(std::vector<tools::PageFile> files)
    : packed_(packOrThrow(std::move(files))), table_(0, {}, {}, CspHashes{}) {
  // The packed order is kept, since an entry's position is the slot its key hashes to.
  for (const tools::PackedEntry& e : packed_.entries) {
    entries_.push_back(EmbeddedAsset{e.key, e.compressed});
  }
  hashes_.push_back(CspHash{CspHashKind::Script, packed_.scriptCspHash});
  table_ =
      EmbeddedAssetTable(packed_.hashSeed, packed_.displacements, entries_, CspHashes{hashes_});
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<tools::PageFile> samplePage() {
  std::vector<std::uint8_t> bigScript;
  for (int i = 0; i < 20000; ++i) {
    // Gives 0, 7919, 5831 (15838 - 10007) and so on, repeating after 10007 lines. At 16 to 20
    // bytes a line the script is between 320000 and 400000 bytes long.
    const std::string line = "console.log(" + std::to_string(i * 7919 % 10007) + ");\n";
    bigScript.insert(bigScript.end(), line.begin(), line.end());
  }
  // The explicit length 6 keeps zero bytes that a plain literal would be cut at. The .svg file
  // starts with a PNG signature to exercise the rule that its extension wins.
  return {
      {"/index.html", bytesOf("<!doctype html><html><body><div id=\"root\"></div>"
                              "<script src=\"/static/js/entry-abc.js\" defer></script>"
                              "</body></html>")},
      {"/static/js/entry-abc.js", bigScript},
      {"/favicon.ico", bytesOf(std::string_view("\x00\x00\x01\x00\x01\x00", 6))},
      {"/metadata.json", bytesOf(R"({"version":0,"bundler":"vite","fileMetadata":{}})")},
      {"/static/media/icon.png", bytesOf("\x89PNG\r\n\x1a\n....")},
      {"/static/media/inter.ttf", bytesOf(std::string_view("\x00\x01\x00\x00\x00\x10", 6))},
      {"/static/media/logo.svg", bytesOf("\x89PNG\r\n\x1a\n<svg/>")},
      {"/static/media/style.css", bytesOf("body{margin:0}")},
      {"/about.html", bytesOf("<p>about</p>")},
      {"/docs/index.html", bytesOf("<p>docs</p>")},
      {"/LICENSE", bytesOf("text without extension")},
  };
}

}  // namespace rivo::config::test
