#pragma once
// Listens for the database's announcements of new work (NOTIFY rivo_mail: "fetch" after a mailbox
// was connected, "outbox" after a mail was queued, "kesto" after a prospecting run was asked for)
// and wakes the matching job.
#include <atomic>
#include <string>
#include <thread>

#include "job_runner.h"

namespace rivo::jobs {

class WorkNoticeListener {
 public:
  WorkNoticeListener(std::string conninfo, JobRunner& runner);
  ~WorkNoticeListener();
  WorkNoticeListener(const WorkNoticeListener&) = delete;
  WorkNoticeListener& operator=(const WorkNoticeListener&) = delete;

 private:
  void loop();
  std::string conninfo_;
  JobRunner& runner_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The job a payload wakes ("" for none).
std::string jobForNotice(const std::string& payload);

}  // namespace rivo::jobs
