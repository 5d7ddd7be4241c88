#pragma once
// Reads one raw RFC 5322 message with GMime: decoded headers and addresses, threading ids, the
// Date, and the body as plain UTF-8 text (text/plain preferred, else text/html turned into text),
// with charsets, quoted-printable and base64 undone.
#include <string_view>

#include "mail_types.h"

namespace rivo::mail {

// What a body says, alone or after the text that could be read, when its parts or its HTML nest
// deeper than they are read.
inline constexpr std::string_view kUnreadableNestingNote =
    "Diese Nachricht konnte nicht vollständig gelesen werden: sie ist zu tief verschachtelt.";

// Never fails: what cannot be read stays empty. A message without Message-ID gets one made from
// its content, so a second fetch of it is still recognised.
ParsedMail readMime(std::string_view raw);

// Valid UTF-8 without NUL characters (what PostgreSQL text accepts), invalid bytes replaced.
std::string cleanUtf8(std::string_view text);

}  // namespace rivo::mail
