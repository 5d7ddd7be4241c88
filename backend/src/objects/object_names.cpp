/*
 * Checks a proposed name in two passes, first character by character, then segment by segment, and
 * returns the first problem found.
 */
#include "object_names.h"

#include "rivo/utf8.h"

namespace rivo::backend {

std::optional<std::string> objectNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxObjectNameBytes) return "the name is longer than 1024 bytes";
  if (name.front() == '/') return "the name starts with \"/\"";
  for (std::size_t i = 0; i < name.size();) {
    const utf8::Sequence s = utf8::decodeFirst(name.substr(i));
    if (!s.valid) return "the name is not valid UTF-8";
    const char32_t cp = s.codePoint;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "the name contains a control character";
    if (cp == '\\') return "the name contains a backslash";
    if (cp == '?' || cp == '#') return "the name contains \"?\" or \"#\"";
    // Steps by whole characters, so continuation bytes are not taken for characters of their own.
    i += s.length;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find('/', start);
    const std::string_view segment =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Catches "a//b" and also "a/": there the last start equals the size and the rest is empty.
    if (segment.empty()) return "the name has an empty segment";
    if (segment == "." || segment == "..") return "the name has a \".\" or \"..\" segment";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace rivo::backend
