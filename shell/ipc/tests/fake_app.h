#pragma once
// A recording AppHandle and PageHost: tasks queued for the main thread run when the test drains
// them, so the test thread plays the main loop.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "rivo/shell/app_handle.h"
#include "rivo/shell/ipc.h"

namespace rivo::shell::ipc::testing {

class FakeApp : public AppHandle {
 public:
  const config::GeneratedContext& context() const override { return context_; }
  void runOnMainThread(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_all();
  }
  void emit(std::string_view, const Json&) override {}
  void sendChannelMessage(std::uint32_t, const Json&) override {}
  void revealMainWindow() override {}
  [[noreturn]] void exit(int) override { std::abort(); }

  // Runs queued main-thread tasks until `done` holds or the time is up; false on time-out.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

  // Runs whatever is queued now and what arrives within `quiet`.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100)) {
    runUntil([] { return false; }, quiet);
  }

 private:
  config::GeneratedContext context_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

class FakePage : public PageHost {
 public:
  void evaluateScript(const std::string& script) override { scripts.push_back(script); }
  std::vector<std::string> scripts;
};

}  // namespace rivo::shell::ipc::testing
