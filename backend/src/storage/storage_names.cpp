/*
 * Builds the response headers for a stored object and decides whether a browser may show it. The
 * two public disposition functions differ just in the keyword they hand to the shared helper.
 * servedType parses the stored type once and takes all three of its answers from the result.
 */
#include "storage_names.h"

#include "rivo/percent_decoding.h"

namespace rivo::backend {

std::string decodePathEscapes(std::string_view path) {
  return rivo::percentDecode(path);
}

namespace {
std::string disposition(std::string_view kind, std::string_view name) {
  const auto slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string ascii;
  std::string encoded;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : file) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '.' || c == '-' || c == '_';
    // One "_" replaces each byte that is not allowed, so "ü" (two bytes in UTF-8) becomes "__". A
    // quote or backslash would break the quoted string it is put in.
    ascii += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '%') ? ch : '_';
    if (plain) {
      encoded += ch;
    } else {
      encoded += '%';
      // High half first, then low: byte 0xC3 gives "C3", so "ü" ends up as "%C3%BC".
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return std::string(kind) + "; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}
}  // namespace

std::string inlineDisposition(std::string_view name) {
  return disposition("inline", name);
}

std::string attachmentDisposition(std::string_view name) {
  return disposition("attachment", name);
}

bool isInlineSafeType(const MediaType& type) {
  static constexpr std::string_view kExact[] = {"image/png",       "image/jpeg", "image/gif",
                                                "image/webp",      "image/avif", "image/bmp",
                                                "application/pdf", "text/plain"};
  const std::string essence = type.essence();
  for (auto t : kExact) {
    if (essence == t) return true;
  }
  return type.type == "audio" || type.type == "video";
}

bool isInlineSafeType(std::string_view storedType) {
  const auto parsed = parseMediaType(storedType);
  return parsed && isInlineSafeType(parsed.value());
}

ServedType servedType(std::string_view storedType) {
  const auto parsed = parseMediaType(storedType);
  if (!parsed) return {"application/octet-stream", false, true};
  const MediaType& type = parsed.value();
  // The text is written anew from the parsed type, not copied from storedType.
  return {type.text(), isInlineSafeType(type), type.essence() != "application/pdf"};
}

}  // namespace rivo::backend
