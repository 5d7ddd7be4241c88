/*
 * Writes mails to one file as JSON lines, opening it anew for each mail; the mutex keeps lines
 * from threads sharing this object apart.
 */
#include "mail_outbox.h"

#include <sys/stat.h>

#include <fstream>

#include "gateway_clock.h"

namespace rivo::backend {

bool MailOutbox::append(nlohmann::json mail) {
  if (path_.empty()) return true;
  mail["sent_at"] = unixNow();
  const std::string line = mail.dump() + "\n";
  std::lock_guard lock(mutex_);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << line;
  out.close();
  ::chmod(path_.c_str(), 0600);
  return static_cast<bool>(out);
}

bool MailOutbox::appendAll(const std::string& jsonArray) {
  const auto mails = nlohmann::json::parse(jsonArray, nullptr, false);
  if (!mails.is_array()) return false;
  bool ok = true;
  for (const auto& mail : mails) {
    if (!mail.is_object()) {
      ok = false;
      continue;
    }
    // append stands first so that an earlier failure does not short-circuit it and later mails are
    // still written.
    ok = append(mail) && ok;
  }
  return ok;
}

}  // namespace rivo::backend
