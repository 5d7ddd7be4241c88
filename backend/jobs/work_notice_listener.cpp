#include "work_notice_listener.h"

#include <chrono>
#include <iostream>

#include "listen_scope.h"

namespace rivo::jobs {

std::string jobForNotice(const std::string& payload) {
  if (payload == "fetch") return "mail_fetch";
  if (payload == "outbox") return "mail_send";
  if (payload == "kesto") return "kesto_runs";
  return {};
}

WorkNoticeListener::WorkNoticeListener(std::string conninfo, JobRunner& runner)
    : conninfo_(std::move(conninfo)), runner_(runner), thread_([this] { loop(); }) {}

WorkNoticeListener::~WorkNoticeListener() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void WorkNoticeListener::loop() {
  while (!stopping_) {
    backend::ListenScope scope(conninfo_, "rivo_mail");
    if (!scope.listening()) {
      std::cerr << "jobs: cannot listen for new work: " << scope.error();
      // Not a wait for the database: half a second at most, so that stopping is noticed.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      continue;
    }
    // Whatever was announced while nobody listened is picked up now.
    runner_.wake("mail_fetch");
    runner_.wake("mail_send");
    runner_.wake("kesto_runs");
    while (!stopping_) {
      auto payloads = scope.wait(std::chrono::milliseconds(500));
      if (!payloads) break;
      for (const auto& payload : *payloads) {
        const std::string job = jobForNotice(payload);
        if (!job.empty()) runner_.wake(job);
      }
    }
  }
}

}  // namespace rivo::jobs
