/*
 * Runs contentTypeFor over rows of a key and leading bytes and compares the type text it returns.
 * The rows fix the order of the decision: a known signature wins over the extension, except for
 * .svg, and the extension decides when the bytes match nothing. A key without an extension gives
 * application/octet-stream, while an unknown extension gives text/html.
 */
#include "rivo/config/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace rivo::config {
namespace {

struct TypeCase {
  const char* key;
  // A std::string, not a C string, because several signatures contain zero bytes; the s suffix on
  // the literals keeps their full length.
  std::string bytes;
  const char* type;
};

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, SignatureFirstThenExtension) {
  const TypeCase& c = GetParam();
  const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
  EXPECT_EQ(contentTypeFor(c.key, {data, c.bytes.size()}), c.type) << c.key;
}

using namespace std::string_literals;

// "/dir.d/LICENSE" shows that a dot in a folder name does not count as an extension. The second
// favicon row has no icon signature, so its type comes from ".ico" alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentType,
    ::testing::Values(
        TypeCase{"/a.png", "\x89PNG\r\n\x1a\nrest"s, "image/png"},
        TypeCase{"/a.bin", "\x89PNG\r\n\x1a\nrest"s, "image/png"},      // bytes beat the name
        TypeCase{"/a.svg", "\x89PNG\r\n\x1a\nrest"s, "image/svg+xml"},  // except for .svg
        TypeCase{"/f.ttf", "\x00\x01\x00\x00\x00"s, "application/font-sfnt"},
        TypeCase{"/f.woff2", "wOF2...."s, "font/woff2"},
        TypeCase{"/favicon.ico", "\x00\x00\x01\x00\x03\x00"s, "image/vnd.microsoft.icon"},
        TypeCase{"/favicon.ico", "not an icon"s, "image/vnd.microsoft.icon"},
        TypeCase{"/x.jpg", "\xFF\xD8\xFF\xE0"s, "image/jpeg"},
        TypeCase{"/x.webp", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
        TypeCase{"/index.html", "<!doctype html>"s, "text/html"},
        TypeCase{"/e.js", "var a"s, "text/javascript"},
        TypeCase{"/e.mjs", "var a"s, "text/javascript"},
        TypeCase{"/m.json", "{}"s, "application/json"},
        TypeCase{"/m.jsonld", "{}"s, "application/ld+json"}, TypeCase{"/s.css", ""s, "text/css"},
        TypeCase{"/s.less", ""s, "text/css"}, TypeCase{"/s.sass", ""s, "text/css"},
        TypeCase{"/s.styl", ""s, "text/css"}, TypeCase{"/d.csv", "a;b"s, "text/csv"},
        TypeCase{"/r.txt", "hi"s, "text/plain"}, TypeCase{"/r.rtf", "{\\rtf"s, "application/rtf"},
        TypeCase{"/v.mp4", "...."s, "video/mp4"},
        TypeCase{"/b.bin", "...."s, "application/octet-stream"},
        TypeCase{"/LICENSE", "MIT"s, "application/octet-stream"},
        TypeCase{"/dir.d/LICENSE", "MIT"s, "application/octet-stream"},
        TypeCase{"/x.unknown", "..."s, "text/html"}));

}  // namespace
}  // namespace rivo::config
