// Answers requests of the page origin from the embedded asset table.
#include <string>
#include <vector>

#include "rivo/config/content_type.h"
#include "rivo/config/embedded_asset_table.h"
#include "rivo/percent_decoding.h"
#include "rivo/utf8.h"

namespace rivo::config {
namespace {

// Comparing the sizes first keeps the unsigned subtraction from wrapping when the suffix is longer
// than the text.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "/" followed by the path's segments joined with "/"; empty and "." segments name nothing.
std::string makeKey(std::string_view path) {
  // "a//./b/" becomes "/a/b". The loop also runs with start equal to the size, which yields one
  // last empty segment that is skipped.
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key.push_back('/');
      key.append(segment);
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

}  // namespace

// For "/about" the keys tried are "/about", "/about.html", "/about/index.html" and "/index.html",
// in that order, and the first one present is served.
Result<PageAsset> lookupPageAsset(const EmbeddedAssetTable& table, std::string_view path) {
  std::string_view trimmed = path;
  // One trailing slash goes before decoding, so "/" turns into an empty text and then into
  // "index.html".
  if (endsWith(trimmed, "/")) trimmed.remove_suffix(1);

  std::string decoded = utf8::lossy(percentDecode(trimmed));
  if (decoded.empty()) {
    decoded = "index.html";
  } else if (decoded.front() == '/') {
    decoded.erase(0, 1);
  }

  // The last candidate does not depend on the path, so an unknown path gets the main page. The
  // error below is reached only when that page cannot be read either.
  const std::string candidates[] = {makeKey(decoded), makeKey(decoded + ".html"),
                                    makeKey(decoded + "/index.html"), makeKey("index.html")};
  for (const std::string& key : candidates) {
    std::optional<std::vector<std::uint8_t>> bytes = table.get(key);
    if (!bytes) continue;
    if (endsWith(key, ".html")) {
      // Pages are served as text: any invalid UTF-8 becomes replacement characters.
      const std::string text =
          utf8::lossy({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
      bytes->assign(text.begin(), text.end());
    }
    // The type must be worked out before the next line moves the bytes away.
    std::string contentType = contentTypeFor(key, *bytes);
    return PageAsset{std::move(*bytes), key, std::move(contentType)};
  }
  return Error{"asset not found: " + std::string(path)};
}

}  // namespace rivo::config
