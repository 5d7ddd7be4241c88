// rivo-jobs: the local backend's job runner (mail fetching and sending, prospecting runs).
//   rivo-jobs run <config.json>
#include <signal.h>

#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "clock.h"
#include "connection.h"
#include "control_server.h"
#include "crypto.h"
#include "job_runner.h"
#include "kesto_job.h"
#include "mail_fetch_job.h"
#include "mail_send_job.h"
#include "runner_config.h"
#include "secret_box.h"
#include "work_notice_listener.h"

// Exit codes: 2 for wrong arguments or an unusable config, 1 when the crypto library does not
// start, 0 after a stop signal. Locals are destroyed in reverse order, so the runner has to be
// declared before the listener and the control server that refer to it.
int main(int argc, char** argv) {
  using namespace rivo;
  if (argc != 3 || std::string(argv[1]) != "run") {
    std::cerr << "usage: rivo-jobs run <config.json>\n";
    return 2;
  }
  if (auto s = backend::initCrypto(); !s) {
    std::cerr << s.error() << "\n";
    return 1;
  }
  auto config = jobs::loadRunnerConfig(argv[2]);
  if (!config) {
    std::cerr << config.error() << "\n";
    return 2;
  }
  const auto& c = config.value();
  std::optional<backend::SecretBox> secrets;
  // A missing key does not end the runner: the jobs get a null box, and mail can still go out
  // through a relay that needs no mailbox login.
  if (auto box = backend::SecretBox::fromKeyFile(c.secretKeyFile); box) {
    secrets.emplace(std::move(box).value());
  } else {
    std::cerr << "jobs: " << box.error() << "; mailboxes cannot be fetched\n";
  }

  // SIGTERM and SIGINT end the runner through a thread of its own, never inside a job.
  sigset_t stopSignals;
  // Threads inherit this mask, so it must be set before the first one is started. Otherwise a
  // signal could reach a thread that has it unblocked and end the process by default action.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  jobs::SystemClock systemClock;
  std::optional<jobs::ManualClock> manualClock;
  if (c.manualClock) manualClock.emplace(systemClock.now());
  jobs::Clock& clock = manualClock ? static_cast<jobs::Clock&>(*manualClock) : systemClock;
  jobs::JobRunner runner(clock);

  backend::PgConnection fetchDb(c.database);
  backend::PgConnection sendDb(c.database);
  const backend::SecretBox* box = secrets ? &*secrets : nullptr;
  jobs::MailFetchJob fetch(fetchDb, box, c);
  jobs::MailSendJob send(sendDb, box, c);
  // A woken round looks only at mailboxes connected since their last fetch; a scheduled one visits
  // them all.
  runner.add("mail_fetch", std::chrono::seconds(c.mailFetchIntervalSeconds),
             [&](jobs::TimePoint now, bool woken) { return fetch.run(now, woken); });
  runner.add("mail_send", std::chrono::seconds(c.outboxIntervalSeconds),
             [&](jobs::TimePoint now, bool) { return send.run(now); });
  backend::PgConnection kestoDb(c.database);
  jobs::KestoJob kesto(kestoDb);
  runner.add("kesto_runs", std::chrono::seconds(c.kestoIntervalSeconds),
             [&](jobs::TimePoint now, bool) { return kesto.run(now); });

  std::thread signals([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    runner.stop();
  });
  // Comes after the add calls because it wakes the jobs by name as soon as it listens, and a name
  // not yet added wakes nothing.
  jobs::WorkNoticeListener listener(c.database, runner);
  std::unique_ptr<jobs::ControlServer> control;
  if (manualClock)
    control = std::make_unique<jobs::ControlServer>(runner, *manualClock, c.controlPort);
  std::cerr << "jobs: running (" << (manualClock ? "manual clock" : "system clock") << ")\n";
  runner.serve();
  control.reset();
  // The thread ends only after sigwait has returned, so this join waits for a stop signal.
  signals.join();
  return 0;
}
