/*
 * Runs a function on a POSIX thread with a chosen stack size and blocks until it ends. A ThreadJob
 * carries the assets in and the result out, and exceptions from the body become error results.
 */
#include "config_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "rivo/shell/start_trace.h"

namespace rivo {
namespace {

struct ThreadJob {
  ContextThreadBody body;
  std::optional<config::EmbeddedAssetTable> assets;
  std::optional<Result<config::GeneratedContext>> result;
};

// An exception leaving a thread function would terminate the process, so each one is turned into a
// result here.
void* configThreadMain(void* data) {
  auto& job = *static_cast<ThreadJob*>(data);
  pthread_setname_np(pthread_self(), kConfigThreadName);
  // A body that throws ends the thread abnormally; start-up reports it like any other failure.
  try {
    job.result.emplace(job.body(std::move(*job.assets)));
  } catch (const std::exception& error) {
    job.result.emplace(Error{error.what()});
  } catch (...) {
    job.result.emplace(Error{"the configuration thread ended abnormally"});
  }
  job.assets.reset();
  return nullptr;
}

std::string errnoText(int code) {
  char buffer[256] = {};
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::string(buffer);
}

}  // namespace

ConfigThreadOutcome runConfigThread(ContextThreadBody body, config::EmbeddedAssetTable assets) {
  ConfigThreadOutcome outcome;
  // This function owns the job and the thread only borrows it; the join below keeps the pointer
  // valid while the thread runs.
  auto job = std::make_unique<ThreadJob>(ThreadJob{body, std::move(assets), std::nullopt});

  pthread_attr_t attributes;
  if (int rc = pthread_attr_init(&attributes); rc != 0) {
    outcome.startError = errnoText(rc);
    return outcome;
  }
  pthread_t thread{};
  // The pthread calls return their error code, so the first failure is kept in rc.
  int rc = pthread_attr_setstacksize(&attributes, kConfigThreadStack);
  if (rc == 0) rc = pthread_create(&thread, &attributes, configThreadMain, job.get());
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    outcome.startError = errnoText(rc);
    return outcome;
  }
  // Stays true if the join fails; an empty result then marks that case for the caller.
  outcome.started = true;
  if (rc = pthread_join(thread, nullptr); rc != 0) {
    outcome.startError = errnoText(rc);
    return outcome;
  }
  // The join orders the thread's writes before this read, so no lock is needed.
  outcome.result = std::move(job->result);
  shell::traceStart("config-built");
  return outcome;
}

}  // namespace rivo
