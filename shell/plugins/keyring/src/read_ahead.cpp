/*
 * Searches the store once on another thread and answers later lookups from that result. The future
 * is consumed by the first find, which turns it into a snapshot; a failed search leaves none, so
 * callers turn to the store. The members have no lock here, so callers must serialize start, find
 * and drop.
 */
#include "read_ahead.h"

#include "rivo/shell/start_trace.h"

namespace rivo::plugins::keyring {

void ReadAhead::start(std::shared_ptr<platform::CredentialStore> store, std::string service) {
  drop();
  service_ = std::move(service);
  // The task gets its own copies of service and clock, so it never touches this object's members.
  pending_ =
      std::async(std::launch::async, [store = std::move(store), service = service_, now = now_] {
        shell::traceStart("keyring-read-ahead-start");
        Result<std::vector<platform::StoredCredential>> found = store->readService(service);
        shell::traceStart("keyring-read-ahead-done");
        return Searched{std::move(found), now()};
      });
}

void ReadAhead::settle() {
  if (!pending_.valid()) return;
  Searched searched = pending_.get();
  if (!searched.found) return;  // the store is asked for each entry, as without a read-ahead
  Snapshot snapshot{{}, searched.at};
  for (platform::StoredCredential& entry : searched.found.value()) {
    // One entry of another service discards the whole search, because a partial snapshot would
    // report existing entries as absent.
    if (entry.key.service != service_) return;
    snapshot.entries.emplace(std::pair{entry.key.user, entry.key.target}, std::move(entry.secret));
  }
  snapshot_ = std::move(snapshot);
}

std::optional<std::optional<std::string>> ReadAhead::find(const platform::CredentialKey& key) {
  settle();
  if (!snapshot_ || key.service != service_) return std::nullopt;
  if (now_() - snapshot_->takenAt > kLifetime) {
    snapshot_.reset();
    return std::nullopt;
  }
  const auto found = snapshot_->entries.find({key.user, key.target});
  if (found == snapshot_->entries.end()) return std::optional<std::string>{};
  return std::optional<std::string>{found->second};
}

void ReadAhead::drop() {
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  snapshot_.reset();
}

}  // namespace rivo::plugins::keyring
