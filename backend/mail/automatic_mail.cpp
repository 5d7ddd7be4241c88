/*
 * Decides from headers, sender and subject whether a mail is a newsletter or automatic. The signs
 * are tried in a fixed order and the first match returns, so the order sets both kind and reason:
 * a mail with List-Id and Auto-Submitted is a newsletter.
 */
#include "automatic_mail.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "plain_text.h"
#include "rivo/ascii.h"

namespace rivo::mail {
namespace {

// Header values pass through here before they are tested, so one made up of blanks counts as
// absent.
std::string trimmed(const std::string& s) {
  return std::string(text::trim(s, text::kLineBlanks));
}

// Local parts of senders that nobody answers.
bool noReplySender(const std::string& address) {
  // Without an "@", find gives npos and the whole address is taken as the local part.
  const std::string local = ascii::toLower(address.substr(0, address.find('@')));
  std::string compact;
  for (char c : local) {
    if (c != '-' && c != '_' && c != '.') compact += c;
  }
  static constexpr std::array<std::string_view, 9> kNames{
      "noreply", "donotreply",    "mailerdaemon",        "postmaster", "bounce",
      "bounces", "notifications", "noreplynotification", "autoreply"};
  // The listed names must match in full, while the two no-reply forms also match as prefixes:
  // "No-Reply.123" becomes "noreply123" and counts, but "bouncer" does not.
  if (std::find(kNames.begin(), kNames.end(), compact) != kNames.end()) return true;
  return compact.rfind("noreply", 0) == 0 || compact.rfind("donotreply", 0) == 0;
}

// Subjects that mail programs and servers give their automatic answers.
bool automaticSubject(const std::string& subject) {
  const std::string s = ascii::toLower(trimmed(subject));
  static constexpr std::array<std::string_view, 10> kPrefixes{
      "abwesenheitsnotiz", "automatische antwort", "out of office",
      "autoreply",         "auto-reply",           "unzustellbar",
      "undeliverable",     "mail delivery failed", "delivery status notification",
      "returned mail"};
  // Only the start of the subject counts, so "Re: Out of office" does not match. A subject shorter
  // than the prefix compares unequal.
  return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                     [&](std::string_view p) { return s.compare(0, p.size(), p) == 0; });
}

}  // namespace

AutomaticVerdict classifyAutomatic(const BulkHeaders& h, const std::string& senderAddress,
                                   const std::string& subject) {
  if (!trimmed(h.listUnsubscribe).empty()) return {AutomaticKind::Newsletter, "list-unsubscribe"};
  if (!trimmed(h.listId).empty()) return {AutomaticKind::Newsletter, "list-id"};
  const std::string precedence = ascii::toLower(trimmed(h.precedence));
  if (precedence == "bulk" || precedence == "list" || precedence == "junk") {
    return {AutomaticKind::Newsletter, "precedence-" + precedence};
  }
  const std::string autoSubmitted = ascii::toLower(trimmed(h.autoSubmitted));
  // Both "no" and "no; comment" mean not automatic. The empty test is needed because a missing
  // header does not start with "no" either and would count as automatic.
  if (!autoSubmitted.empty() && autoSubmitted.rfind("no", 0) != 0) {
    return {AutomaticKind::Automatic, "auto-submitted"};
  }
  if (!trimmed(h.xAutoreply).empty()) return {AutomaticKind::Automatic, "auto-reply"};
  // The presence flag tells an empty return path, the sign of a bounce, from a mail that has no
  // such header.
  if (h.returnPathPresent) {
    const std::string path = trimmed(h.returnPath);
    if (path == "<>" || path.empty()) return {AutomaticKind::Automatic, "empty-return-path"};
  }
  if (noReplySender(senderAddress)) return {AutomaticKind::Automatic, "no-reply-sender"};
  if (automaticSubject(subject)) return {AutomaticKind::Automatic, "automatic-subject"};
  return {};
}

std::string automaticLabel(AutomaticKind kind) {
  switch (kind) {
    case AutomaticKind::Newsletter:
      return "Newsletter";
    case AutomaticKind::Automatic:
      return "Automatische Nachricht";
    case AutomaticKind::None:
      break;
  }
  return {};
}

}  // namespace rivo::mail
