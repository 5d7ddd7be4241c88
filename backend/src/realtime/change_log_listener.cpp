#include "change_log_listener.h"

#include <chrono>
#include <iostream>

#include "connection.h"
#include "listen_scope.h"

namespace rivo::backend {

using nlohmann::json;

ChangeLogListener::~ChangeLogListener() {
  stop();
}

void ChangeLogListener::start() {
  // The first cursor is taken before the gateway serves anything. Taken later by the listener
  // thread, a change committed between a client's join and that thread's first connection (a
  // busy machine, right after a restart) would lie before the cursor and never be sent.
  std::string cursor;
  PgConnection conn(conninfo_);
  auto now = conn.exec("SELECT pg_current_snapshot()::text");
  if (now) cursor = now.value().text(0, 0);
  listener_ =
      std::thread([this, cursor = std::move(cursor)]() mutable { listen(std::move(cursor)); });
}

void ChangeLogListener::stop() {
  stopping_ = true;
  if (listener_.joinable()) listener_.join();
}

namespace {

// The changes that committed after the snapshot `$1` (and are visible now), oldest first, with
// the snapshot of this read as the next cursor.
constexpr const char* kCatchUpSql =
    "WITH s AS (SELECT pg_current_snapshot() AS snap) "
    "SELECT s.snap::text, c.payload::text FROM s LEFT JOIN rivo_meta.change_log c "
    "ON c.xid >= pg_snapshot_xmin($1::pg_snapshot) "
    "AND NOT pg_visible_in_snapshot(c.xid, $1::pg_snapshot) ORDER BY c.seq";
constexpr const char* kPruneSql =
    "DELETE FROM rivo_meta.change_log WHERE created_at < now() - interval '10 minutes'";

}  // namespace

bool ChangeLogListener::catchUp(PGconn* conn, std::string& cursor) {
  auto out = exec(conn, kCatchUpSql, {cursor});
  if (!out) {
    std::cerr << "realtime: cannot read the change log (" << out.error().sqlstate << ")\n";
    return false;
  }
  const auto& rows = out.value();
  for (int i = 0; i < rows.rows(); ++i) {
    if (rows.isNull(i, 1)) continue;
    try {
      deliver_(json::parse(rows.text(i, 1), nullptr, false));
    } catch (const std::exception& e) {
      std::cerr << "realtime: a change could not be delivered: " << e.what() << "\n";
    }
  }
  if (rows.rows() > 0) cursor = rows.text(0, 0);
  return true;
}

// `cursor` is the snapshot of the last read (empty: none yet); changes after it are still to be
// sent.
void ChangeLogListener::listen(std::string cursor) {
  auto lastPrune = std::chrono::steady_clock::now();
  while (!stopping_) {
    ListenScope scope(conninfo_, "rivo_changes");
    if (!scope.listening()) {
      std::cerr << "realtime: cannot listen for changes, retrying\n";
      for (int i = 0; i < 10 && !stopping_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    PGconn* conn = scope.connection();
    if (cursor.empty()) {
      auto now = exec(conn, "SELECT pg_current_snapshot()::text");
      if (now) cursor = now.value().text(0, 0);
      if (cursor.empty()) continue;
    }
    // What committed while this connection was down (or before LISTEN took effect).
    bool ok = catchUp(conn, cursor);
    if (!ok) std::this_thread::sleep_for(std::chrono::seconds(1));
    while (ok && !stopping_) {
      // Half a second at most, so that stopping is noticed.
      auto woken = scope.wait(std::chrono::milliseconds(500));
      if (!woken) break;
      if (!woken->empty()) ok = catchUp(conn, cursor);
      if (std::chrono::steady_clock::now() - lastPrune > std::chrono::minutes(1)) {
        lastPrune = std::chrono::steady_clock::now();
        // A prune that fails is tried again a minute later.
        static_cast<void>(exec(conn, kPruneSql));
      }
    }
  }
}

}  // namespace rivo::backend
