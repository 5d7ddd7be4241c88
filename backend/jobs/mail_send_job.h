#pragma once
// Hands queued mail to the relay: each message composed as plain text with its threading headers,
// sent from the mailbox's address (logged in with its credentials where the relay wants that),
// then marked sent, or retried later, or failed with a notification to whoever sent it.
#include <nlohmann/json.hpp>

#include "clock.h"
#include "connection.h"
#include "curl_easy.h"
#include "runner_config.h"
#include "secret_box.h"

namespace rivo::jobs {

class MailSendJob {
 public:
  MailSendJob(backend::PgConnection& db, const backend::SecretBox* secrets,
              const RunnerConfig& config, mail::Timeouts timeouts = {})
      : db_(db), secrets_(secrets), config_(config), timeouts_(timeouts) {}

  nlohmann::json run(TimePoint now);

 private:
  backend::PgConnection& db_;
  const backend::SecretBox* secrets_;
  const RunnerConfig& config_;
  mail::Timeouts timeouts_;
};

}  // namespace rivo::jobs
