#pragma once
// Who is a member of an organization, as the connection reserve asks it from the head of each
// request on an I/O thread, without a query: the user ids of active organization members, read at
// start, again whenever a membership changes (NOTIFY rivo_members) and at the latest every
// 30 seconds, on a thread of its own.
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include <libpq-fe.h>

namespace rivo::backend {

class MemberDirectory {
 public:
  explicit MemberDirectory(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  ~MemberDirectory();
  MemberDirectory(const MemberDirectory&) = delete;
  MemberDirectory& operator=(const MemberDirectory&) = delete;

  // Reads the members once, then keeps them current until stop().
  void start();
  void stop();
  bool isMember(const std::string& userId) const;

 private:
  void follow();
  // False when the database could not be read (the last list stays).
  bool reload(PGconn* conn);

  std::string conninfo_;
  mutable std::shared_mutex mutex_;
  std::unordered_set<std::string> members_;
  std::atomic<bool> stopping_{false};
  std::thread follower_;
};

}  // namespace rivo::backend
