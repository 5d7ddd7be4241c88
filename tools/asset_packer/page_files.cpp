/*
 * Loads a folder tree into memory as a sorted list of keys and contents. The first file that
 * cannot be read ends the walk with an error, so a partial list is not returned.
 */
#include "page_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace rivo::tools {

Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{"cannot open " + file.string()};
  // An empty file gives an empty vector, not an error.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return Error{"cannot read " + file.string()};
  return bytes;
}

Result<std::vector<PageFile>> readPageFiles(const std::filesystem::path& root) {
  std::error_code ec;
  // With the error code overload, a missing path and a plain file both end up here as false.
  if (!std::filesystem::is_directory(root, ec)) {
    return Error{"page build folder not found: " + root.string()};
  }
  std::vector<PageFile> files;
  std::filesystem::recursive_directory_iterator it(root, ec);
  if (ec) return Error{"cannot list " + root.string() + ": " + ec.message()};
  for (const std::filesystem::directory_entry& entry : it) {
    if (!entry.is_regular_file(ec)) continue;
    Result<std::vector<std::uint8_t>> bytes = readFileBytes(entry.path());
    if (!bytes) return Error{bytes.error()};
    std::string key;
    // Joining the path parts by hand gives "/static/js/a.js" on every platform, whatever its
    // native separator.
    for (const std::filesystem::path& part : entry.path().lexically_relative(root)) {
      key += '/';
      key += part.string();
    }
    files.push_back(PageFile{std::move(key), std::move(bytes).value()});
  }
  std::sort(files.begin(), files.end(),
            [](const PageFile& a, const PageFile& b) { return a.key < b.key; });
  return files;
}

}  // namespace rivo::tools
