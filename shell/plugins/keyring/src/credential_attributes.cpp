/*
 * Builds the key of a credential and words the refusal when a part of it, or the password, breaks
 * a rule. Text validity is checked before lengths, and the first broken rule decides the message.
 * The service has no limit of its own; it counts through the target that contains it.
 */
#include "credential_attributes.h"

#include "rivo/utf8.h"

namespace rivo::plugins::keyring {
namespace {

std::string tooLong(std::string_view attribute, std::size_t limit) {
  return "Attribute '" + std::string(attribute) + "' is longer than platform limit of " +
         std::to_string(limit) + " chars";
}

std::string invalid(std::string_view attribute, std::string_view reason) {
  return "Attribute " + std::string(attribute) + " is invalid: " + std::string(reason);
}

}  // namespace

bool isPlainUtf8(std::string_view text) {
  return text.find('\0') == std::string_view::npos && utf8::isValid(text);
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
  if (utf8::utf16Length(key.target) > kMaxTargetChars) return tooLong("target", kMaxTargetChars);
  if (utf8::utf16Length(key.user) > kMaxUserChars) return tooLong("user", kMaxUserChars);
  // Each UTF-16 unit takes two bytes, so 1280 units give 2560 and pass, while 1281 give 2562. The
  // password skips the plain-text check, so lone surrogates are merely counted.
  if (password && utf8::utf16Length(*password) * 2 > kMaxPasswordBytes) {
    return tooLong("password encoded as UTF-16", kMaxPasswordBytes);
  }
  return std::nullopt;
}

}  // namespace rivo::plugins::keyring
