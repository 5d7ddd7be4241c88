#include "member_directory.h"

#include <chrono>
#include <iostream>

#include "connection.h"
#include "listen_scope.h"

namespace rivo::backend {
namespace {

constexpr const char* kMembersSql =
    "SELECT id::text FROM rivo_meta.organization_member_ids() AS id";
constexpr auto kReadAgain = std::chrono::seconds(30);

}  // namespace

MemberDirectory::~MemberDirectory() {
  stop();
}

void MemberDirectory::start() {
  // Read before the gateway serves anything, so that members find the reserve from the start.
  PgConnection conn(conninfo_);
  if (PGconn* c = conn.ensure(); c == nullptr || !reload(c))
    std::cerr << "members: cannot read the organization members yet\n";
  follower_ = std::thread([this] { follow(); });
}

void MemberDirectory::stop() {
  stopping_ = true;
  if (follower_.joinable()) follower_.join();
}

bool MemberDirectory::isMember(const std::string& userId) const {
  std::shared_lock lock(mutex_);
  return members_.count(userId) != 0;
}

bool MemberDirectory::reload(PGconn* conn) {
  auto out = exec(conn, kMembersSql);
  if (!out) return false;
  std::unordered_set<std::string> members;
  for (int i = 0; i < out.value().rows(); ++i) members.insert(out.value().text(i, 0));
  std::unique_lock lock(mutex_);
  members_.swap(members);
  return true;
}

void MemberDirectory::follow() {
  bool warned = false;  // said once until a read succeeds again
  while (!stopping_) {
    ListenScope scope(conninfo_, "rivo_members");
    if (!scope.listening()) {
      for (int i = 0; i < 10 && !stopping_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    // What changed while this connection was down (or before LISTEN took effect).
    bool ok = reload(scope.connection());
    auto lastRead = std::chrono::steady_clock::now();
    while (ok && !stopping_) {
      // Half a second at most, so that stopping is noticed.
      auto woken = scope.wait(std::chrono::milliseconds(500));
      if (!woken) break;
      if (!woken->empty() || std::chrono::steady_clock::now() - lastRead > kReadAgain) {
        ok = reload(scope.connection());
        lastRead = std::chrono::steady_clock::now();
      }
    }
    if (!ok) {
      if (!warned) std::cerr << "members: cannot read the organization members\n";
      warned = true;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    } else {
      warned = false;
    }
  }
}

}  // namespace rivo::backend
