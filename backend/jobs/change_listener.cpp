/*
 * Keeps one thread listening on a PostgreSQL channel and turns notices with a known payload into
 * wake-ups of the matching job. The loop connects, wakes the three jobs once LISTEN succeeds, then
 * polls the socket and drains what arrived; a lost connection sends it back to connecting. The
 * runner is held by reference and must outlive the listener.
 */
#include "change_listener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <iostream>
#include <memory>

namespace rivo::jobs {

std::string jobForNotice(const std::string& payload) {
  if (payload == "fetch") return "mail_fetch";
  if (payload == "outbox") return "mail_send";
  if (payload == "kesto") return "kesto_runs";
  return {};
}

ChangeListener::ChangeListener(std::string conninfo, JobRunner& runner)
    : conninfo_(std::move(conninfo)), runner_(runner), thread_([this] { loop(); }) {}

ChangeListener::~ChangeListener() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void ChangeListener::loop() {
  std::unique_ptr<PGconn, void (*)(PGconn*)> conn(nullptr, &PQfinish);
  while (!stopping_) {
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
      // PQexec on a failed connection gives a null result, which counts as an error, so the one
      // check below covers both connecting and LISTEN.
      conn.reset(PQconnectdb(conninfo_.c_str()));
      PGresult* r = PQexec(conn.get(), "LISTEN rivo_mail");
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) {
        std::cerr << "jobs: cannot listen for new work: " << PQerrorMessage(conn.get());
        conn.reset();
      } else {
        // Whatever was announced while nobody listened is picked up now.
        runner_.wake("mail_fetch");
        runner_.wake("mail_send");
        runner_.wake("kesto_runs");
      }
    }
    // Half a second at most, so that stopping is noticed; not a wait for the database.
    pollfd fd{conn ? PQsocket(conn.get()) : -1, POLLIN, 0};
    if (fd.fd < 0) {
      poll(nullptr, 0, 500);
      continue;
    }
    if (poll(&fd, 1, 500) <= 0) continue;
    if (PQconsumeInput(conn.get()) == 0) {
      conn.reset();
      continue;
    }
    // One read can bring several notices; they are all taken before polling again.
    while (PGnotify* n = PQnotifies(conn.get())) {
      const std::string job = jobForNotice(n->extra != nullptr ? n->extra : "");
      PQfreemem(n);
      if (!job.empty()) runner_.wake(job);
    }
  }
}

}  // namespace rivo::jobs
