/*
 * Works out the media type of an embedded asset, from its leading bytes first and from its name
 * second. contentTypeFor joins the two steps: a signature match wins over the extension, and names
 * ending in ".svg" go straight to the extension. Both lookups scan constant tables in order and
 * return views of string literals, so their results stay valid for the whole run; contentTypeFor
 * copies the result into a string.
 */
#include "rivo/config/content_type.h"

#include <array>

namespace rivo::config {
namespace {

// The magic is a view with its own length because several magics contain zero bytes. The "sv"
// suffix keeps them: built from a plain pointer, "\x00\x00\x01\x00" would end at its first byte,
// become empty and match every input.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Binary formats a page build may contain. Order matters only where one magic is a prefix of
// another, which none is.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},  // after "RIFF" and the size, checked below
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO\x00"sv, "application/font-sfnt"sv},
    Signature{0, "wOFF"sv, "font/woff"sv},
    Signature{0, "wOF2"sv, "font/woff2"sv},
    Signature{0, "\x00\x61\x73\x6D"sv, "application/wasm"sv},
    Signature{0, "%PDF-"sv, "application/pdf"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B\x08"sv, "application/gzip"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
};

bool matchesAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  // The length test must come before the indexing. "ftyp" at offset 4, for example, needs at least
  // 8 bytes, and shorter input simply does not match.
  if (bytes.size() < offset + magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view contentTypeBySignature(std::span<const std::uint8_t> bytes) {
  for (const Signature& s : kSignatures) {
    // "WEBP" at offset 8 counts only inside a RIFF container, so the first four bytes are tested
    // as well.
    if (s.magic == "WEBP"sv && !matchesAt(bytes, 0, "RIFF"sv)) continue;
    if (matchesAt(bytes, s.offset, s.magic)) return s.type;
  }
  // An empty view means that no signature matched; contentTypeFor relies on this to fall back to
  // the name.
  return {};
}

std::string_view contentTypeByExtension(std::string_view key) {
  const std::size_t slash = key.rfind('/');
  // Only the last path segment is searched for a dot. Otherwise "/v1.2/readme" would get the
  // extension "2/readme" instead of counting as a name without one.
  const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // The text after the last dot counts, so "app.min.js" gives "js". The comparison below is
  // case-sensitive: "JS" matches no entry and ends at the fallback.
  const std::string_view ext = name.substr(dot + 1);

  struct Mapping {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr std::array kByExtension{
      Mapping{"html", "text/html"},
      Mapping{"js", "text/javascript"},
      Mapping{"mjs", "text/javascript"},
      Mapping{"json", "application/json"},
      Mapping{"jsonld", "application/ld+json"},
      Mapping{"ico", "image/vnd.microsoft.icon"},
      Mapping{"css", "text/css"},
      Mapping{"less", "text/css"},
      Mapping{"sass", "text/css"},
      Mapping{"styl", "text/css"},
      Mapping{"csv", "text/csv"},
      Mapping{"svg", "image/svg+xml"},
      Mapping{"txt", "text/plain"},
      Mapping{"rtf", "application/rtf"},
      Mapping{"mp4", "video/mp4"},
      Mapping{"bin", "application/octet-stream"},
  };
  for (const Mapping& m : kByExtension) {
    if (m.ext == ext) return m.type;
  }
  return "text/html";  // a name such as "example.com" is taken for a page
}

std::string contentTypeFor(std::string_view key, std::span<const std::uint8_t> bytes) {
  // SVG is text and has no entry among the signatures, so its name decides. For other names the
  // content wins: JPEG bytes stored under "/a.png" are reported as image/jpeg.
  if (!endsWith(key, ".svg")) {
    const std::string_view bySignature = contentTypeBySignature(bytes);
    if (!bySignature.empty()) return std::string(bySignature);
  }
  return std::string(contentTypeByExtension(key));
}

}  // namespace rivo::config
