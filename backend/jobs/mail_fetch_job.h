#pragma once
// Fetches new mail from every connected mailbox: the UIDs after the last one taken over (all of
// them again when the server renumbered the mailbox), each message read, analysed and stored with
// its conversation in one transaction, so a run that stops halfway goes on where it stopped.
#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "clock.h"
#include "connection.h"
#include "curl_easy.h"
#include "runner_config.h"
#include "secret_box.h"

namespace rivo::jobs {

class MailFetchJob {
 public:
  MailFetchJob(backend::PgConnection& db, const backend::SecretBox* secrets,
               const RunnerConfig& config, mail::Timeouts timeouts = {})
      : db_(db), secrets_(secrets), config_(config), timeouts_(timeouts) {}

  // Every mailbox, or with `requestedOnly` those connected since their last fetch. The report
  // names each mailbox's outcome and the time spent in IMAP, MIME reading, analysis and SQL.
  nlohmann::json run(TimePoint now, bool requestedOnly);

 private:
  // Milliseconds spent: connecting, logging in and listing; fetching messages; reading MIME; the
  // rule engine; the database.
  struct Timings {
    double connectMs = 0;
    double imapMs = 0;
    double mimeMs = 0;
    double analysisMs = 0;
    double sqlMs = 0;
    void add(const Timings& o);
    nlohmann::json json() const;
  };
  struct Account;
  nlohmann::json fetchAccount(const Account& account, TimePoint now, Timings& total);
  nlohmann::json fetchInto(const Account& account, TimePoint now, Timings& timings);

  backend::PgConnection& db_;
  const backend::SecretBox* secrets_;
  const RunnerConfig& config_;
  mail::Timeouts timeouts_;
};

}  // namespace rivo::jobs
