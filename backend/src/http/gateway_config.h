#pragma once
// The stand-in's settings, read from the JSON file that scripts/backend writes at setup.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rivo/result.h"

namespace rivo::backend {

struct GatewayConfig {
  std::string listenHost = "127.0.0.1";
  std::uint16_t listenPort = 0;
  std::string publicUrl;  // how links in mails reach the gateway
  std::string database;   // libpq connection string of the login role
  std::size_t poolSize = 8;
  std::string publishableKey;
  std::string jwtSecret;
  std::int64_t jwtLifetimeSeconds = 3600;
  std::vector<std::string> allowedOrigins;
  std::vector<std::string> redirectAllowList;  // first entry is the default
  bool emailConfirmation = false;
  std::string outboxPath;
  std::size_t maxBodyBytes = 1 << 20;
  // Bounds of every request's work in the database: a statement timeout for reads (read-only
  // transactions) and for function calls and writes, and the largest answer of a table read and
  // rows of one embedded relation per parent row. The page's reads stay far below them (README).
  std::int64_t readTimeoutMs = 5000;
  std::int64_t statementTimeoutMs = 30000;
  std::int64_t maxResponseBytes = 4 * 1024 * 1024;
  std::int64_t maxEmbedRows = 1000;
  // Object storage: the folder of the objects' bytes (empty: storage is off), the key of signed
  // download addresses, and the largest object the upload route accepts.
  std::string storageDir;
  std::string storageSigningSecret;
  std::size_t maxObjectBytes = 26214400;
  // What one workspace may store in all, what one user may upload within an hour (bytes and
  // objects), and how long a capture upload that no document registered is kept.
  std::int64_t storageWorkspaceBytes = 5LL << 30;
  std::int64_t storageUserBytesPerHour = 512LL << 20;
  int storageUserUploadsPerHour = 300;
  std::int64_t unregisteredUploadLifetimeSeconds = 86400;
  std::int64_t reauthenticationSeconds = 300;
  std::int64_t recoveryLifetimeSeconds = 3600;
  std::int64_t codeLifetimeSeconds = 300;
  int signInAttemptsPerMinute = 10;  // failed ones per address and client
  // Failed sign-ins per client, whatever the addresses, before any password is checked.
  int signInAttemptsPerClientPerMinute = 30;
  int mailsPerHour = 30;
  int passwordChangesPerHour = 10;
  // The HTTP server: I/O threads, workers for requests and for password checks, the connection
  // cap and the deadlines of one request's head and body and of a kept-alive connection's wait.
  std::size_t ioThreads = 2;
  std::size_t workerThreads = 16;
  std::size_t passwordThreads = 2;
  // Sign-ins, sign-ups and password changes waiting for the password workers, in all and per
  // client; one more is answered 429 at once.
  std::size_t passwordQueueLimit = 256;
  std::size_t passwordQueuePerClient = 16;
  std::size_t maxConnections = 1024;
  // Of max_connections, the last ones serve members of an organization only (default a
  // sixteenth).
  std::size_t reservedConnections = 64;
  // Open connections per client address, and per user (those whose last request carried the
  // user's token).
  std::size_t maxConnectionsPerClient = 256;
  std::size_t maxConnectionsPerUser = 64;
  // A new connection's first complete head, the head and body of each request.
  std::int64_t headTimeoutMs = 5000;
  std::int64_t requestDeadlineMs = 30000;
  std::int64_t idleTimeoutMs = 60000;
  // Change feeds: channels per connection and the bytes queued for one slow reader.
  std::size_t realtimeMaxChannels = 100;
  std::size_t realtimeMaxQueuedBytes = 4 << 20;
  // Open change-feed sockets per client address; how long a socket may stay without a joined
  // channel, and without a message (the client library sends a heartbeat every 25 s).
  std::size_t realtimeMaxSocketsPerClient = 256;
  std::int64_t realtimeJoinDeadlineMs = 10000;
  std::int64_t realtimeHeartbeatTimeoutMs = 75000;
  // The analysis service: its worker threads, analyses per user and minute, and the analyses each
  // organization may run while the gateway runs (none: no limit).
  std::size_t captureThreads = 4;
  int captureRequestsPerMinute = 20;
  std::optional<std::int64_t> captureCreditBudget;
  // Only test instances: POST /admin/v1/clock moves the gateway's clock.
  bool testClock = false;
  // The key that seals secret function arguments (mailbox passwords); empty: such calls are
  // refused.
  std::string secretKeyFile;
  // Only test instances: POST /admin/v1/capture-script scripts the analysis service's answers.
  bool captureScript = false;
};

Result<GatewayConfig> loadGatewayConfig(const std::string& path);
Result<GatewayConfig> parseGatewayConfig(const std::string& jsonText);

}  // namespace rivo::backend
