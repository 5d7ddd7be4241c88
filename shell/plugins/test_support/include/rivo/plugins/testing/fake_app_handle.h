/*
 * Stands in for the application in tests by storing the calls made on it instead of carrying them
 * out. Worker threads may record while the test thread reads, so the task queue, the token, the
 * counter and the recorded lists share one mutex, and their getters hand out copies. A queued task
 * runs only when the test calls drainMainThread(); waitForMainThreadTask() lets the test first
 * wait for one queued from another thread.
 */
#pragma once
// Records what a plugin asks of the application. Main-thread tasks wait in a queue until the test
// runs them; exit() throws ExitRequested so a test can observe it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "rivo/shell/app_handle.h"

namespace rivo::plugins::testing {

// Not derived from std::exception, so a test has to catch this very type; a handler for
// std::exception lets it pass.
struct ExitRequested {
  int code;
};

struct EmittedEvent {
  std::string event;
  shell::Json payload;
};

struct ChannelMessage {
  std::uint32_t channelId;
  shell::Json message;
};

class FakeAppHandle : public shell::AppHandle {
 public:
  // The version is held twice, as text and as parsed numbers. A test that changes one through
  // mutableContext() leaves the other as it was.
  FakeAppHandle() {
    context_.appConfig.identifier = "com.belura.rivo";
    context_.appConfig.version = "1.0.0";
    context_.packageMetadata.version.major = 1;
  }

  config::GeneratedContext& mutableContext() { return context_; }
  const config::GeneratedContext& context() const override { return context_; }

  void runOnMainThread(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    queued_.notify_all();
  }
  // Waits until a main-thread task is queued; false after `limit`.
  bool waitForMainThreadTask(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping and after each wake-up, so a task that was queued
    // earlier returns true at once and a spurious wake-up does not end the wait.
    return queued_.wait_for(lock, limit, [&] { return !tasks_.empty(); });
  }
  // Runs the queued tasks in order; returns how many ran.
  std::size_t drainMainThread() {
    std::size_t count = 0;
    for (;;) {
      std::function<void()> task;
      {
        // The lock covers only the removal. The mutex is not recursive, so a task that calls
        // emit() or runOnMainThread() would deadlock if it ran under the lock. A task queued by a
        // running task is run and counted in the same drain. If a task throws, it is already off
        // the queue and the later ones stay queued.
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return count;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
      ++count;
    }
  }

  void emit(std::string_view event, const shell::Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
  }
  void sendChannelMessage(std::uint32_t channelId, const shell::Json& message) override {
    std::lock_guard lock(mutex_);
    channel_.push_back({channelId, message});
  }
  void closeChannel(std::uint32_t channelId) override {
    std::lock_guard lock(mutex_);
    closed_.push_back(channelId);
  }
  void revealMainWindow() override {
    std::lock_guard lock(mutex_);
    ++reveals_;
  }
  void setActivationToken(std::string token) override {
    std::lock_guard lock(mutex_);
    activationToken_ = std::move(token);
  }
  std::string activationToken() const {
    std::lock_guard lock(mutex_);
    return activationToken_;
  }
  void setArguments(std::vector<std::string> args) { arguments_ = std::move(args); }
  const std::vector<std::string>& arguments() const override { return arguments_; }
  [[noreturn]] void exit(int code) override { throw ExitRequested{code}; }

  std::vector<EmittedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<ChannelMessage> channelMessages() const {
    std::lock_guard lock(mutex_);
    return channel_;
  }
  std::vector<std::uint32_t> closedChannels() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  int reveals() const {
    std::lock_guard lock(mutex_);
    return reveals_;
  }

 private:
  config::GeneratedContext context_;
  std::vector<std::string> arguments_;
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> tasks_;
  std::string activationToken_;
  std::vector<EmittedEvent> events_;
  std::vector<ChannelMessage> channel_;
  std::vector<std::uint32_t> closed_;
  int reveals_ = 0;
};

}  // namespace rivo::plugins::testing
