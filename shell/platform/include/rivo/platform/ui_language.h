#pragma once
// The application speaks German, and so do the texts the toolkit and the web engine bring along
// (the file chooser, the page's form messages), also on a desktop set to another language: German
// comes first in the process's LANGUAGE. Programs started for the user (a link's browser, a mail
// program) get the user's own LANGUAGE back (userEnvironment).
#include <optional>
#include <string>
#include <vector>

namespace rivo::platform {

// The LANGUAGE that puts German first, or nothing when the messages' language is German already:
// `messagesLocale` is the first set of LC_ALL, LC_MESSAGES and LANG, `language` the LANGUAGE set
// (each nothing when unset).
std::optional<std::string> germanFirstLanguage(const std::optional<std::string>& messagesLocale,
                                               const std::optional<std::string>& language);

// Before the toolkit starts: sets LANGUAGE to germanFirstLanguage of the environment, noting the
// user's own value.
void preferGermanTexts();

// After the toolkit has set the locale from the environment: a "C" or "POSIX" messages locale,
// under which no translation is used at all, becomes "C.UTF-8" (the messages only).
void allowTranslatedTexts();

// The process's environment with the user's own LANGUAGE (unset when the user had none), as
// NAME=VALUE entries.
std::vector<std::string> userEnvironment();

// The user's own LANGUAGE, when preferGermanTexts changed it: {changed, the value or nothing}.
struct UserLanguage {
  bool changed = false;
  std::optional<std::string> value;
};
UserLanguage userLanguage();

}  // namespace rivo::platform
