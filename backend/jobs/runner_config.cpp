/*
 * Turns the JSON text into a RunnerConfig or an error that names the problem. Required keys are
 * read with at() and optional ones with value(), whose fallback is mostly the struct's own
 * default, so defaults are kept in the header. Range checks follow once everything is read.
 */
#include "runner_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rivo::jobs {

Result<RunnerConfig> parseRunnerConfig(const std::string& jsonText) {
  // Parsing without exceptions gives a discarded value for malformed text, which fails the object
  // test just as "[]" does.
  const auto j = nlohmann::json::parse(jsonText, nullptr, false);
  if (!j.is_object()) return Error{"config is not a JSON object"};
  RunnerConfig c;
  try {
    // at() throws on a missing key, and both at() and value() throw on a wrong type; the handler
    // below turns either into an error.
    c.database = j.at("database").get<std::string>();
    c.secretKeyFile = j.value("secret_key_file", std::string());
    c.mailFetchIntervalSeconds = j.value("mail_fetch_interval_seconds", c.mailFetchIntervalSeconds);
    c.outboxIntervalSeconds = j.value("outbox_interval_seconds", c.outboxIntervalSeconds);
    c.kestoIntervalSeconds = j.value("kesto_interval_seconds", c.kestoIntervalSeconds);
    c.manualClock = j.value("clock", std::string("system")) == "manual";
    c.controlPort = j.value("control_port", std::uint16_t{0});
    c.policy.allowLoopback = j.value("allow_loopback", false);
    c.policy.caFile = j.value("ca_file", std::string());
    c.initialFetchLimit = j.value("initial_fetch_limit", c.initialFetchLimit);
    c.fetchLimitPerRun = j.value("fetch_limit_per_run", c.fetchLimitPerRun);
    c.proposeMaxAgeDays = j.value("propose_max_age_days", c.proposeMaxAgeDays);
    c.maxMessageBytes = j.value("max_message_bytes", c.maxMessageBytes);
    // Without a relay object the setting stays empty, and MailSendJob then fails each claimed mail
    // with "relay_not_configured".
    if (j.contains("relay") && j["relay"].is_object()) {
      const auto& r = j["relay"];
      mail::RelaySettings relay;
      relay.host = r.at("host").get<std::string>();
      relay.port = r.at("port").get<int>();
      const std::string security = r.value("security", std::string("starttls"));
      if (security != "starttls" && security != "tls") {
        return Error{"config: relay.security must be \"starttls\" or \"tls\""};
      }
      relay.implicitTls = security == "tls";
      // Any value other than "mailbox" turns the login off, and leaving the key out keeps it on.
      relay.loginWithMailbox = r.value("login", std::string("mailbox")) == "mailbox";
      // Copied from the general policy, so ca_file has to be read before this block.
      relay.policy.caFile = c.policy.caFile;
      relay.policy.allowLoopback = true;  // the instance chose this relay itself
      c.relay = relay;
    }
  } catch (const nlohmann::json::exception& e) {
    return Error{std::string("config: ") + e.what()};
  }
  if (c.mailFetchIntervalSeconds <= 0 || c.outboxIntervalSeconds <= 0 ||
      c.kestoIntervalSeconds <= 0) {
    return Error{"config: intervals must be positive"};
  }
  if (c.initialFetchLimit == 0 || c.fetchLimitPerRun == 0) {
    return Error{"config: fetch limits must be positive"};
  }
  return c;
}

// An empty file passes the open check and is then refused by the parser as not being a JSON
// object.
Result<RunnerConfig> loadRunnerConfig(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Error{"config file " + path + " cannot be read"};
  std::stringstream buf;
  buf << in.rdbuf();
  return parseRunnerConfig(buf.str());
}

}  // namespace rivo::jobs
