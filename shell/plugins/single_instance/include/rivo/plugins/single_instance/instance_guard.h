#pragma once
// One running copy per user: the first copy holds an flock on "<dir>/instance.lock" and listens on
// the Unix stream socket "<dir>/instance.sock"; a later copy connects, hands over its working
// directory and arguments, and waits for the acknowledgement. Both sides check with SO_PEERCRED
// that the other end runs as the same user.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rivo/plugins/single_instance/hand_over_message.h"
#include "rivo/result.h"

namespace rivo::plugins::single_instance {

enum class GuardRole {
  Primary,      // this copy holds the lock and receives hand-overs
  HandedOver,   // another copy took our arguments; this one should exit with code 0
  Independent,  // runs on alone and receives no hand-overs (see `reason`)
};

// Called on the guard's listener thread for each message received. The acknowledgement goes out
// once it returns true; false drops the connection unanswered (this copy is ending), so the
// second copy runs on by itself.
using HandOverHandler = std::function<bool(HandOverMessage message)>;

struct GuardOptions {
  std::string identifier;      // the application identifier, names the private directory
  HandOverMessage ownMessage;  // what this copy sends when it is not the first
  HandOverHandler onHandOver;  // what the first copy does with a received message
  // How long a second copy waits for the acknowledgement, which the running copy sends once its
  // main thread has handled the message.
  std::chrono::milliseconds answerTimeout{30'000};
};

class InstanceGuard {
 public:
  // Decides this copy's role. Never fails: every problem makes this copy independent.
  static std::unique_ptr<InstanceGuard> acquire(GuardOptions options);

  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  GuardRole role() const { return role_; }
  // Why this copy runs independently (empty otherwise).
  const std::string& reason() const { return reason_; }

  // Stops listening, removes the socket and releases the lock. Idempotent.
  void release();

 private:
  struct Listener;
  InstanceGuard() = default;

  GuardRole role_ = GuardRole::Independent;
  std::string reason_;
  std::filesystem::path socketPath_;
  int lockFd_ = -1;
  std::unique_ptr<Listener> listener_;
};

// The activation token the desktop started this process with (DESKTOP_STARTUP_ID, else
// XDG_ACTIVATION_TOKEN), or "". The toolkit clears both once it opens the display.
std::string startActivationToken();
// The working directory, or "" when it cannot be read.
std::string currentWorkingDirectory();

}  // namespace rivo::plugins::single_instance
