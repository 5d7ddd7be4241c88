#pragma once
// Reads rivo_meta.change_log: tables with a change trigger record each change there and wake the
// listener through NOTIFY rivo_changes; it reads what committed since its last read (so nothing is
// lost while its connection is down) and hands each change on, oldest first.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

namespace rivo::backend {

class ChangeLogListener {
 public:
  using Deliver = std::function<void(const nlohmann::json& change)>;
  ChangeLogListener(std::string conninfo, Deliver deliver)
      : conninfo_(std::move(conninfo)), deliver_(std::move(deliver)) {}
  ~ChangeLogListener();
  ChangeLogListener(const ChangeLogListener&) = delete;
  ChangeLogListener& operator=(const ChangeLogListener&) = delete;

  // Starts and stops the thread that listens.
  void start();
  void stop();

 private:
  void listen(std::string cursor);
  bool catchUp(PGconn* conn, std::string& cursor);

  std::string conninfo_;
  Deliver deliver_;
  std::atomic<bool> stopping_{false};
  std::thread listener_;
};

}  // namespace rivo::backend
