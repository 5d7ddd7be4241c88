#pragma once
// What the credential store held for one service when the host started, read in a single search on
// a thread of its own, so that the page's reads at start (the session, its parts one after another)
// cost no store round trip each. It answers for the start only: until the first write or removal,
// and for at most kLifetime after the search, since another program may change the store.
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "rivo/platform/credential_store.h"
#include "rivo/shell/plugin.h"

namespace rivo::plugins::keyring {

class ReadAhead {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::seconds kLifetime{10};

  explicit ReadAhead(Now now = Clock::now) : now_(std::move(now)) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  void start(std::shared_ptr<platform::CredentialStore> store, std::string service);
  // The entry as the search found it (an empty optional inside: there was none), or nothing when
  // the store itself must be asked. Waits for a search still running.
  std::optional<std::optional<std::string>> find(const platform::CredentialKey& key);
  // Ends the read-ahead (before a write or removal); waits for a search still running, so that it
  // never overlaps another store call.
  void drop();

 private:
  struct Snapshot {
    std::map<std::pair<std::string, std::string>, std::string> entries;  // (user, target) -> secret
    Clock::time_point takenAt;
  };
  struct Searched {
    Result<std::vector<platform::StoredCredential>> found;
    Clock::time_point at;
  };
  void settle();

  Now now_;
  std::string service_;
  std::future<Searched> pending_;
  std::optional<Snapshot> snapshot_;
};

// The keyring plugin with the read-ahead's clock given (makeKeyringPlugin uses the steady clock).
std::unique_ptr<shell::Plugin> makeKeyringPluginWithClock(
    std::shared_ptr<platform::CredentialStore> store, ReadAhead::Now now);

}  // namespace rivo::plugins::keyring
