#pragma once
// Newsletters and automatic mail: they get a label of their own and never a suggestion or draft.
#include <string>

#include "mail_types.h"

namespace rivo::mail {

enum class AutomaticKind { None, Newsletter, Automatic };

struct AutomaticVerdict {
  AutomaticKind kind = AutomaticKind::None;
  std::string reason;  // which sign decided, e.g. "list-unsubscribe", "no-reply-sender"
};

// Mailing-list headers and bulk precedence make a newsletter; Auto-Submitted, auto-reply markers,
// an empty return path (bounces), no-reply style senders and the subjects of out-of-office and
// delivery-failure answers make automatic mail.
AutomaticVerdict classifyAutomatic(const BulkHeaders& headers, const std::string& senderAddress,
                                   const std::string& subject = {});

// The label shown for the kind ("Newsletter", "Automatische Nachricht"); empty for None.
std::string automaticLabel(AutomaticKind kind);

}  // namespace rivo::mail
