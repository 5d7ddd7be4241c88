/*
 * Checks and rewrites the strings that storage takes from or puts into HTTP: escaped paths, object
 * names, MIME types and the download's Content-Disposition value. The name check reports a reason
 * as text, or nullopt when the name is acceptable. It judges the bytes it is handed, so a name
 * from a URL has to go through decodePathEscapes first, or escaped characters would escape the
 * rules.
 */
#include "storage_names.h"

#include "rivo/percent_decoding.h"

#include <cstdint>

namespace rivo::backend {
namespace {

// Length of the UTF-8 sequence starting at `i`, or 0 when it is not well-formed (overlong forms,
// surrogates and code points above U+10FFFF included). `cp` receives the code point.
std::size_t utf8Sequence(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` catches overlong forms: C0 AF decodes to 0x2F, a "/", but two bytes must encode at least
  // 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string decodePathEscapes(std::string_view path) {
  return rivo::percentDecode(path);
}

std::optional<std::string> objectNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxObjectNameBytes) return "the name is longer than 1024 bytes";
  if (name.front() == '/') return "the name starts with \"/\"";
  for (std::size_t i = 0; i < name.size();) {
    std::uint32_t cp = 0;
    const std::size_t len = utf8Sequence(name, i, cp);
    // This test has to come first: after a failure cp may hold a partial value or still 0, and a
    // length of 0 would never advance i.
    if (len == 0) return "the name is not valid UTF-8";
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "the name contains a control character";
    if (cp == '\\') return "the name contains a backslash";
    if (cp == '?' || cp == '#') return "the name contains \"?\" or \"#\"";
    i += len;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find('/', start);
    const std::string_view segment =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Also refuses a trailing slash: for "a/" the second segment starts at the end of the name and
    // is empty.
    if (segment.empty()) return "the name has an empty segment";
    if (segment == "." || segment == "..") return "the name has a \".\" or \"..\" segment";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

// Only the length, a "/" and printable ASCII are required, so parameters such as "; charset=utf-8"
// pass. Line breaks are refused, and so are bytes from 0x80 up, whether char is signed (negative)
// or not (above 0x7E).
bool isAcceptableMimeType(std::string_view type) {
  if (type.empty() || type.size() > 255 || type.find('/') == std::string_view::npos) return false;
  for (char c : type) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Only the part after the last "/" is used. The name is written twice: an ASCII form with "_" for
// each byte that does not fit in the quotes, and the exact bytes percent-encoded. "a/ü.pdf" gives
// "__.pdf" and "%C3%BC.pdf", since ü is two bytes.
std::string inlineDisposition(std::string_view name) {
  const auto slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string ascii;
  std::string encoded;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : file) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '.' || c == '-' || c == '_';
    ascii += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '%') ? ch : '_';
    if (plain) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return "inline; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace rivo::backend
