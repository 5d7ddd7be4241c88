/*
 * Puts German at the head of this process's LANGUAGE and keeps the earlier value for programs it
 * starts. preferGermanTexts records that value in one shared static, which userLanguage and
 * userEnvironment read afterwards. Nothing here takes a lock, so the change belongs before other
 * threads touch the environment.
 */
#include "rivo/platform/ui_language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace rivo::platform {
namespace {

UserLanguage& remembered() {
  static UserLanguage user;
  return user;
}

// An empty variable counts as unset, so an empty LC_ALL lets LC_MESSAGES or LANG decide.
std::optional<std::string> envText(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The separator is part of the test, so "de_AT.UTF-8" matches but "den" does not.
bool isGerman(std::string_view locale) {
  return locale == "de" || locale.starts_with("de_") || locale.starts_with("de.") ||
         locale.starts_with("de@");
}

}  // namespace

std::optional<std::string> germanFirstLanguage(const std::optional<std::string>& messagesLocale,
                                               const std::optional<std::string>& language) {
  if (language) {
    const std::string_view list = *language;
    // Only the first language counts: "de_AT:en" needs no change, while "en:de" becomes
    // "de:en:de".
    const std::string_view first = list.substr(0, list.find(':'));
    if (isGerman(first)) return std::nullopt;
    return "de:" + *language;
  }
  if (messagesLocale && isGerman(*messagesLocale)) return std::nullopt;
  return std::string("de");
}

void preferGermanTexts() {
  std::optional<std::string> locale = envText("LC_ALL");
  if (!locale) locale = envText("LC_MESSAGES");
  if (!locale) locale = envText("LANG");
  const std::optional<std::string> language = envText("LANGUAGE");
  const std::optional<std::string> german = germanFirstLanguage(locale, language);
  // A second call ends here because LANGUAGE now starts with "de", so the remembered user value is
  // not overwritten.
  if (!german) return;
  remembered() = UserLanguage{true, language};
  ::setenv("LANGUAGE", german->c_str(), 1);
}

void allowTranslatedTexts() {
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  if (current != nullptr && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0))
    std::setlocale(LC_MESSAGES, "C.UTF-8");
}

UserLanguage userLanguage() {
  return remembered();
}

std::vector<std::string> userEnvironment() {
  const UserLanguage user = remembered();
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // The changed entry is left out and the user's value, if any, is appended after the loop, so
    // LANGUAGE never appears twice.
    if (user.changed && text.starts_with("LANGUAGE=")) continue;
    entries.emplace_back(text);
  }
  if (user.changed && user.value) entries.push_back("LANGUAGE=" + *user.value);
  return entries;
}

}  // namespace rivo::platform
