/*
 * Turns the page's files into a table whose entries stand at their perfect-hash slots. The index
 * page names the entry script, whose bytes give the CSP hash; the layout then fixes where each
 * compressed file goes. The file list must stay unchanged throughout, because pointers, a string
 * view and the compression jobs all refer into it.
 */
#include "pack.h"

#include <algorithm>
#include <future>

#include "brotli_compress.h"
#include "csp_hash.h"
#include "hash_layout.h"

namespace rivo::tools {
namespace {

// Returns a pointer into the vector, or null when no key matches.
const PageFile* findFile(const std::vector<PageFile>& files, std::string_view key) {
  const auto it =
      std::find_if(files.begin(), files.end(), [&](const PageFile& f) { return f.key == key; });
  return it == files.end() ? nullptr : &*it;
}

}  // namespace

Result<PackedTable> packPage(std::vector<PageFile> files, int brotliQuality) {
  const PageFile* index = findFile(files, "/index.html");
  if (index == nullptr) return Error{"the page build has no index.html"};
  const std::string_view html(reinterpret_cast<const char*>(index->bytes.data()),
                              index->bytes.size());
  const std::optional<std::string> scriptKey = entryScriptKey(html);
  if (!scriptKey) return Error{"index.html loads no script of its own"};
  const PageFile* script = findFile(files, *scriptKey);
  if (script == nullptr) return Error{"the script that index.html loads is missing: " + *scriptKey};

  PackedTable table;
  // Hashes the original script bytes, not the Brotli stream.
  table.scriptCspHash = cspSha256(script->bytes);

  std::vector<std::string> keys;
  keys.reserve(files.size());
  // Keeps the order of the files, so slotOfKey[i] belongs to files[i].
  for (const PageFile& f : files) keys.push_back(f.key);
  std::optional<HashLayout> layout = findHashLayout(keys);
  if (!layout) return Error{"no perfect-hash layout found for the page's files"};
  table.hashSeed = layout->hashSeed;
  table.displacements = layout->displacements;

  // Quality 11 is slow for the big script and fonts; compress the files side by side.
  std::vector<std::future<Result<std::vector<std::uint8_t>>>> jobs;
  jobs.reserve(files.size());
  for (const PageFile& f : files) {
    // Each job holds a reference to its file. Futures from std::async wait in their destructors,
    // so even an early return lets the running jobs finish before the files go away.
    jobs.push_back(std::async(std::launch::async, [&f, brotliQuality] {
      return brotliCompress(f.bytes, brotliQuality);
    }));
  }
  table.entries.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    Result<std::vector<std::uint8_t>> compressed = jobs[i].get();
    if (!compressed) return Error{files[i].key + ": " + compressed.error()};
    // Results arrive in file order but land in slot order, which is why the entries were resized
    // beforehand.
    table.entries[layout->slotOfKey[i]] = PackedEntry{files[i].key, std::move(compressed).value()};
  }
  return table;
}

Result<PackedTable> packPageFolder(const std::filesystem::path& root, int brotliQuality) {
  Result<std::vector<PageFile>> files = readPageFiles(root);
  if (!files) return Error{files.error()};
  return packPage(std::move(files).value(), brotliQuality);
}

}  // namespace rivo::tools
