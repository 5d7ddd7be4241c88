/*
 * Sends one finished message through libcurl and translates the outcome into the mail module's
 * failure codes. sendMail checks relay and recipients before it creates a curl handle, sets up
 * envelope, login and TLS, and lets readBody feed the message in pieces during the transfer.
 * Message, reader and recipient list are lent to libcurl by pointer, so they have to outlive
 * perform.
 */
#include "smtp_sender.h"

#include <cstring>

namespace rivo::mail {
namespace {

struct Reader {
  const std::string* data;
  std::size_t offset = 0;
};

std::size_t readBody(char* buffer, std::size_t size, std::size_t n, void* user) {
  auto* r = static_cast<Reader*>(user);
  const std::size_t room = size * n;
  const std::size_t left = r->data->size() - r->offset;
  const std::size_t take = left < room ? left : room;
  std::memcpy(buffer, r->data->data() + r->offset, take);
  r->offset += take;
  // Returns 0 once the message is used up, which tells libcurl that the upload is complete.
  return take;
}

}  // namespace

Outcome<Done> sendMail(const RelaySettings& relay, const SmtpLogin* login, const std::string& from,
                       const std::vector<std::string>& to, const std::string& message,
                       Timeouts timeouts) {
  if (!validHost(relay.host) || relay.port <= 0 || relay.port > 65535) {
    return MailFailure{"relay_not_configured", "no valid relay host and port", false};
  }
  if (to.empty()) return MailFailure{"recipients_required", "", true};
  CurlEasy curl(relay.policy, "smtp,smtps", timeouts);
  CURL* c = curl.get();
  const std::string url = std::string(relay.implicitTls ? "smtps://" : "smtp://") + relay.host +
                          ":" + std::to_string(relay.port);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Makes the transfer fail when the relay does not offer STARTTLS, instead of going on in plain
  // text.
  if (!relay.implicitTls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (login != nullptr) curl.setCredentials(login->username, login->password);
  const std::string mailFrom = "<" + from + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_slist* rcpt = nullptr;
  for (const auto& address : to) rcpt = curl_slist_append(rcpt, ("<" + address + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  Reader reader{&message};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &readBody);
  curl_easy_setopt(c, CURLOPT_READDATA, &reader);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  auto done = curl.perform();
  const long reply = curl.responseCode();
  // libcurl does not copy the recipient list, so it can be freed only after perform has returned.
  curl_slist_free_all(rcpt);
  if (done) return done;
  MailFailure failure = done.failure();
  // Tested before the reply range because a refused login can itself carry a 5xx reply, such as
  // 535, and would then be reported as a rejected mail.
  if (failure.code == "auth_failed") {
    failure.code = "smtp_auth_failed";
    failure.permanent = true;
  } else if (reply >= 500 && reply < 600) {
    failure.code = "rejected_by_relay";
    failure.permanent = true;
  }
  failure.detail += " (reply " + std::to_string(reply) + ")";
  return failure;
}

}  // namespace rivo::mail
