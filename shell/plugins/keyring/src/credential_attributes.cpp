#include "credential_attributes.h"

namespace rivo::plugins::keyring {
namespace {

struct Decoded {
  std::size_t length;  // bytes consumed
  char32_t codePoint;  // U+FFFD for a byte that starts no valid sequence
};

bool continuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

// One WTF-8 sequence at the start of `text` (surrogates allowed, overlong forms refused).
Decoded decodeOne(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80U) return {1, b0};
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0U) == 0xC0U) {
    need = 1, cp = b0 & 0x1FU, min = 0x80;
  } else if ((b0 & 0xF0U) == 0xE0U) {
    need = 2, cp = b0 & 0x0FU, min = 0x800;
  } else if ((b0 & 0xF8U) == 0xF0U) {
    need = 3, cp = b0 & 0x07U, min = 0x10000;
  } else {
    return {1, 0xFFFD};
  }
  if (text.size() <= need) return {1, 0xFFFD};
  for (std::size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!continuation(b)) return {1, 0xFFFD};
    cp = (cp << 6U) | (b & 0x3FU);
  }
  if (cp < min || cp > 0x10FFFF) return {1, 0xFFFD};
  return {need + 1, cp};
}

std::string tooLong(std::string_view attribute, std::size_t limit) {
  return "Attribute '" + std::string(attribute) + "' is longer than platform limit of " +
         std::to_string(limit) + " chars";
}

std::string invalid(std::string_view attribute, std::string_view reason) {
  return "Attribute " + std::string(attribute) + " is invalid: " + std::string(reason);
}

}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  while (!text.empty()) {
    const auto d = decodeOne(text);
    units += d.codePoint >= 0x10000 ? 2 : 1;
    text.remove_prefix(d.length);
  }
  return units;
}

bool isPlainUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto d = decodeOne(text);
    if (d.codePoint == 0 || (d.codePoint >= 0xD800 && d.codePoint <= 0xDFFF)) return false;
    if (d.codePoint == 0xFFFD && d.length == 1) return false;
    text.remove_prefix(d.length);
  }
  return true;
}

platform::CredentialKey credentialKey(std::string_view service, std::string_view user) {
  return {std::string(service), std::string(user), std::string(user) + "." + std::string(service)};
}

std::optional<std::string> attributeError(const platform::CredentialKey& key,
                                          const std::string* password) {
  // The Secret Service carries attributes as D-Bus strings: valid UTF-8 without NUL.
  constexpr std::string_view kNotText = "must be Unicode text without NUL characters";
  if (!isPlainUtf8(key.service)) return invalid("service", kNotText);
  if (!isPlainUtf8(key.user)) return invalid("user", kNotText);
  if (key.target.empty()) return invalid("target", "cannot be empty");
  if (utf16Length(key.target) > kMaxTargetChars) return tooLong("target", kMaxTargetChars);
  if (utf16Length(key.user) > kMaxUserChars) return tooLong("user", kMaxUserChars);
  if (password && utf16Length(*password) * 2 > kMaxPasswordBytes) {
    return tooLong("password encoded as UTF-16", kMaxPasswordBytes);
  }
  return std::nullopt;
}

}  // namespace rivo::plugins::keyring
