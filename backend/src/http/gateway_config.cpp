/*
 * Turns the gateway's JSON settings file into a checked GatewayConfig. loadGatewayConfig reads the
 * file and passes its text to parseGatewayConfig, which fills the struct over its defaults and
 * then tests the values against each other. The outcome is a complete config or the first Error
 * found, never a partly filled one.
 */
#include "gateway_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rivo::backend {

Result<GatewayConfig> parseGatewayConfig(const std::string& jsonText) {
  // With exceptions switched off, text that is not JSON gives a discarded value, which is no
  // object either, so both cases end in the same error.
  const auto j = nlohmann::json::parse(jsonText, nullptr, false);
  if (!j.is_object()) return Error{"config is not a JSON object"};
  GatewayConfig c;
  // value() falls back only when a key is absent; a key with the wrong type, null included,
  // throws, as at() does for a missing one. Both end in the catch below, so a mistyped setting
  // stops the load and is not replaced by its default.
  try {
    c.listenHost = j.value("listen_host", c.listenHost);
    c.listenPort = j.value("listen_port", std::uint16_t{0});
    c.publicUrl = j.value("public_url", std::string());
    // Read with at(), like the two keys below, because no default could stand in for them.
    c.database = j.at("database").get<std::string>();
    c.poolSize = j.value("pool_size", c.poolSize);
    c.publishableKey = j.at("publishable_key").get<std::string>();
    c.jwtSecret = j.at("jwt_secret").get<std::string>();
    c.jwtLifetimeSeconds = j.value("jwt_lifetime_seconds", c.jwtLifetimeSeconds);
    c.allowedOrigins = j.value("allowed_origins", std::vector<std::string>{});
    c.redirectAllowList = j.value("redirect_allow_list", std::vector<std::string>{});
    c.emailConfirmation = j.value("email_confirmation", false);
    c.outboxPath = j.value("outbox_path", std::string());
    // Also the floor of the upload route's body limit, which is the larger of this and
    // max_object_bytes plus framing.
    c.maxBodyBytes = j.value("max_body_bytes", c.maxBodyBytes);
    c.readTimeoutMs = j.value("read_timeout_ms", c.readTimeoutMs);
    c.statementTimeoutMs = j.value("statement_timeout_ms", c.statementTimeoutMs);
    c.maxResponseBytes = j.value("max_response_bytes", c.maxResponseBytes);
    c.maxEmbedRows = j.value("max_embed_rows", c.maxEmbedRows);
    c.storageDir = j.value("storage_dir", std::string());
    c.storageSigningSecret = j.value("storage_signing_secret", std::string());
    c.maxObjectBytes = j.value("max_object_bytes", c.maxObjectBytes);
    c.storageWorkspaceBytes = j.value("storage_workspace_bytes", c.storageWorkspaceBytes);
    c.storageUserBytesPerHour = j.value("storage_user_bytes_per_hour", c.storageUserBytesPerHour);
    c.storageUserUploadsPerHour =
        j.value("storage_user_uploads_per_hour", c.storageUserUploadsPerHour);
    c.unregisteredUploadLifetimeSeconds =
        j.value("unregistered_upload_lifetime_seconds", c.unregisteredUploadLifetimeSeconds);
    c.reauthenticationSeconds = j.value("reauthentication_seconds", c.reauthenticationSeconds);
    c.recoveryLifetimeSeconds = j.value("recovery_lifetime_seconds", c.recoveryLifetimeSeconds);
    c.codeLifetimeSeconds = j.value("code_lifetime_seconds", c.codeLifetimeSeconds);
    c.signInAttemptsPerMinute = j.value("sign_in_attempts_per_minute", c.signInAttemptsPerMinute);
    c.signInAttemptsPerClientPerMinute =
        j.value("sign_in_attempts_per_client_per_minute", c.signInAttemptsPerClientPerMinute);
    c.mailsPerHour = j.value("mails_per_hour", c.mailsPerHour);
    c.passwordChangesPerHour = j.value("password_changes_per_hour", c.passwordChangesPerHour);
    c.ioThreads = j.value("io_threads", c.ioThreads);
    // Follows the pool size when not set, in place of the struct's own default: a pool_size of 12
    // gives 12 workers. pool_size must therefore be read before this line.
    c.workerThreads = j.value("worker_threads", c.poolSize);
    c.passwordThreads = j.value("password_threads", c.passwordThreads);
    c.passwordQueueLimit = j.value("password_queue_limit", c.passwordQueueLimit);
    c.passwordQueuePerClient = j.value("password_queue_per_client", c.passwordQueuePerClient);
    c.maxConnections = j.value("max_connections", c.maxConnections);
    // Derived from the limit just read, so the order of these two lines matters. A max_connections
    // of 320 reserves 20, and one below 16 reserves none, as the division drops the remainder.
    c.reservedConnections = j.value("reserved_connections", c.maxConnections / 16);
    c.maxConnectionsPerClient = j.value("max_connections_per_client", c.maxConnectionsPerClient);
    c.maxConnectionsPerUser = j.value("max_connections_per_user", c.maxConnectionsPerUser);
    c.headTimeoutMs = j.value("head_timeout_ms", c.headTimeoutMs);
    c.requestDeadlineMs = j.value("request_deadline_ms", c.requestDeadlineMs);
    c.idleTimeoutMs = j.value("idle_timeout_ms", c.idleTimeoutMs);
    c.realtimeMaxChannels = j.value("realtime_max_channels", c.realtimeMaxChannels);
    c.realtimeMaxQueuedBytes = j.value("realtime_max_queued_bytes", c.realtimeMaxQueuedBytes);
    c.realtimeMaxSocketsPerClient =
        j.value("realtime_max_sockets_per_client", c.realtimeMaxSocketsPerClient);
    c.realtimeJoinDeadlineMs = j.value("realtime_join_deadline_ms", c.realtimeJoinDeadlineMs);
    c.realtimeHeartbeatTimeoutMs =
        j.value("realtime_heartbeat_timeout_ms", c.realtimeHeartbeatTimeoutMs);
    c.captureThreads = j.value("capture_threads", c.captureThreads);
    c.captureRequestsPerMinute = j.value("capture_requests_per_minute", c.captureRequestsPerMinute);
    // Unlike the other settings, this one may be null, which means the same as leaving it out: the
    // optional stays empty and there is no limit.
    if (auto budget = j.find("capture_credit_budget"); budget != j.end() && !budget->is_null())
      c.captureCreditBudget = budget->get<std::int64_t>();
    c.testClock = j.value("test_clock", false);
    c.secretKeyFile = j.value("secret_key_file", std::string());
    c.captureScript = j.value("capture_script", false);
  } catch (const nlohmann::json::exception& e) {
    return Error{std::string("config: ") + e.what()};
  }
  // An exact length, so a key cut short or pasted with a stray space is caught at startup and not
  // at the first request.
  if (c.publishableKey.size() != 46) return Error{"config: publishable_key must be 46 characters"};
  if (c.jwtSecret.size() < 32) return Error{"config: jwt_secret must be at least 32 characters"};
  if (c.poolSize == 0 || c.jwtLifetimeSeconds <= 0)
    return Error{"config: pool_size and lifetimes must be positive"};
  // Sizes and counts of unsigned type are compared with zero, signed ones also with negative
  // values. The credit budget is tested only when present, and zero is allowed for it.
  if (c.ioThreads == 0 || c.workerThreads == 0 || c.passwordThreads == 0 || c.maxConnections == 0 ||
      c.requestDeadlineMs <= 0 || c.idleTimeoutMs <= 0 || c.realtimeMaxChannels == 0 ||
      c.readTimeoutMs <= 0 || c.statementTimeoutMs <= 0 || c.maxResponseBytes <= 0 ||
      c.maxEmbedRows <= 0 || c.captureThreads == 0 || c.captureRequestsPerMinute <= 0 ||
      (c.captureCreditBudget && *c.captureCreditBudget < 0) ||
      c.signInAttemptsPerClientPerMinute <= 0 || c.passwordQueueLimit == 0 ||
      c.passwordQueuePerClient == 0 || c.realtimeMaxSocketsPerClient == 0 ||
      c.realtimeJoinDeadlineMs <= 0 || c.realtimeHeartbeatTimeoutMs <= 0 ||
      c.maxConnectionsPerClient == 0 || c.maxConnectionsPerUser == 0 || c.headTimeoutMs <= 0 ||
      c.storageWorkspaceBytes <= 0 || c.storageUserBytesPerHour <= 0 ||
      c.storageUserUploadsPerHour <= 0 || c.unregisteredUploadLifetimeSeconds <= 0)
    return Error{"config: thread counts, limits and timeouts must be positive"};
  // Equality is refused as well, since reserving 1024 of 1024 would leave no connection for anyone
  // outside an organization, not even to sign in. The derived default cannot fail here; only a
  // configured value can.
  if (c.reservedConnections >= c.maxConnections)
    return Error{"config: reserved_connections must be fewer than max_connections"};
  // An empty storage_dir switches storage off, so the secret is demanded only when there is a
  // folder to serve.
  if (!c.storageDir.empty() && c.storageSigningSecret.size() < 32)
    return Error{"config: storage_signing_secret must be at least 32 characters"};
  // The first entry serves as the default redirect, so an empty list would leave none to fall back
  // on.
  if (c.redirectAllowList.empty())
    return Error{"config: redirect_allow_list needs at least one entry"};
  return c;
}

// Only a file that cannot be opened is reported with its path. An empty file opens well and fails
// later in the parser as not being a JSON object.
Result<GatewayConfig> loadGatewayConfig(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Error{"config file " + path + " cannot be read"};
  std::stringstream buf;
  buf << in.rdbuf();
  return parseGatewayConfig(buf.str());
}

}  // namespace rivo::backend
