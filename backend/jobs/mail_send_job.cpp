/*
 * A round claims outgoing mails from the database in one query, then takes them one by one: it
 * builds the mail from the row, hands it to the relay and writes the result back before touching
 * the next. One optional failure links the steps. Once it is set, the later steps are skipped, but
 * the row still reaches finish_outgoing and the report.
 */
#include "mail_send_job.h"

#include <iostream>

#include "mail_writer.h"
#include "smtp_sender.h"

namespace rivo::jobs {
nlohmann::json MailSendJob::run(TimePoint now) {
  nlohmann::json sent = nlohmann::json::array();
  const std::string nowIso = isoTime(now);
  // The loop reads these columns by position, so a change to the SELECT list must be matched in
  // the indexes below.
  auto claimed = db_.exec(
      "SELECT outbox_id, from_address, from_name, username, sealed_password, to_addresses, "
      "subject, "
      "body_text, message_id_header, in_reply_to, array_to_json(reference_ids)::text, "
      "extract(epoch FROM sent_at)::bigint FROM mail_private.claim_outgoing($1::timestamptz)",
      {nowIso});
  if (!claimed) throw std::runtime_error("database: " + claimed.error().message);
  const auto& rows = claimed.value();
  for (int i = 0; i < rows.rows(); ++i) {
    const std::string outboxId = rows.text(i, 0);
    std::optional<mail::MailFailure> failure;
    // From here on an empty failure implies that the relay is set, which is what makes the
    // dereferences of config_.relay below valid.
    if (!config_.relay) {
      failure = mail::MailFailure{"relay_not_configured", "", true};
    }
    std::string password;
    if (!failure && config_.relay->loginWithMailbox) {
      // A missing key box and a NULL password column both become an ordinary error, so this mail
      // fails with a code while the round goes on.
      auto opened = secrets_ != nullptr && !rows.isNull(i, 4)
                        ? secrets_->open(rows.text(i, 4))
                        : Result<std::string>(Error{"no stored password"});
      if (!opened) {
        failure = mail::MailFailure{"mailbox_not_connected", opened.error(), true};
      } else {
        password = opened.value();
      }
    }
    if (!failure) {
      mail::OutgoingMail out;
      out.from = {rows.optText(i, 2).value_or(""), rows.text(i, 1)};
      for (const auto& to : nlohmann::json::parse(rows.text(i, 5), nullptr, false)) {
        if (to.is_string()) out.to.push_back(to.get<std::string>());
      }
      out.subject = rows.text(i, 6);
      out.bodyText = rows.text(i, 7);
      out.messageId = rows.text(i, 8);
      out.inReplyTo = rows.optText(i, 9).value_or("");
      const auto refs = nlohmann::json::parse(rows.optText(i, 10).value_or("[]"), nullptr, false);
      if (refs.is_array()) {
        for (const auto& r : refs) {
          if (r.is_string()) out.references.push_back(r.get<std::string>());
        }
      }
      // The row's sent_at, in epoch seconds, becomes the Date header; the round's own time stands
      // in when it is NULL.
      out.date = rows.isNull(i, 11) ? unixSeconds(now) : std::stoll(rows.text(i, 11));
      const mail::SmtpLogin login{rows.text(i, 3), password};
      auto done = mail::sendMail(*config_.relay, config_.relay->loginWithMailbox ? &login : nullptr,
                                 out.from.address, out.to, mail::composeMail(out), timeouts_);
      if (!done) failure = done.failure();
    }
    if (failure) {
      std::cerr << "jobs: sending " << outboxId << " failed: " << failure->code << " ("
                << failure->detail << ")\n";
    }
    // Success is passed as a NULL code with "false"; the permanent flag counts only together with
    // a failure.
    auto finished = db_.exec(
        "SELECT mail_private.finish_outgoing($1, $2::timestamptz, $3, $4)",
        {outboxId, nowIso, failure ? std::optional<std::string>(failure->code) : std::nullopt,
         failure && failure->permanent ? "true" : "false"});
    // Stays "unknown" when the finish call itself fails; the loop still goes on to the next mail.
    std::string outcome = "unknown";
    if (finished) outcome = finished.value().text(0, 0);
    sent.push_back({{"outbox_id", outboxId},
                    {"outcome", outcome},
                    {"error", failure ? nlohmann::json(failure->code) : nlohmann::json()}});
  }
  return {{"messages", sent}};
}

}  // namespace rivo::jobs
