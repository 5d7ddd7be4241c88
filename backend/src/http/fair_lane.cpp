/*
 * Shares a fixed number of threads among clients by turns. post() either hands work straight to an
 * idle worker or queues it under its client, and each worker loops in work(), taking the next
 * permitted job and waiting when there is none. The queues, turns, running counts and idle list
 * change only under mutex_, while jobs and dropped callbacks run outside it. join() lets the queue
 * run dry before the threads end.
 */
#include "fair_lane.h"

#include <algorithm>
#include <iostream>

namespace rivo::backend {

FairLane::FairLane(std::size_t threads, Limits limits) : limits_(limits) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

FairLane::~FairLane() {
  join();
}

// Reads running_, so the caller must hold mutex_.
bool FairLane::mayRun(const std::string& client) const {
  if (limits_.runningPerClient == 0) return true;
  auto it = running_.find(client);
  return it == running_.end() || it->second < limits_.runningPerClient;
}

FairLane::Posted FairLane::post(const std::string& client, std::function<void()> work,
                                std::function<void()> dropped) {
  Idle* worker = nullptr;
  std::optional<Job> displaced;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return Posted::laneFull;
    // Nothing that may run waits while a worker is idle, so work that may run now goes to one
    // unless its client's earlier work still waits.
    if (!idle_.empty() && mayRun(client) && waiting_.count(client) == 0) {
      worker = idle_.back();
      idle_.pop_back();
      worker->job = std::move(work);
      worker->client = client;
      worker->handed = true;
      // Counted by the poster and not by the woken worker, so a second post before it wakes
      // already sees the place as used.
      ++running_[client];
    } else {
      auto found = waiting_.find(client);
      const std::size_t mine = found == waiting_.end() ? 0 : found->second.size();
      if (limits_.queuedPerClient != 0 && mine >= limits_.queuedPerClient)
        return Posted::clientFull;
      if (limits_.queued != 0 && queued_ >= limits_.queued) {
        displaced = takePlaceFor(client);
        if (!displaced) return Posted::laneFull;
      }
      auto [it, fresh] = waiting_.try_emplace(client);
      it->second.push_back({std::move(work), std::move(dropped)});
      if (fresh) turns_.push_back(client);
      ++queued_;
    }
  }
  if (worker != nullptr) worker->wake.notify_one();
  // Called after the lock is released, so the callback may itself post to the lane.
  if (displaced && displaced->dropped) displaced->dropped();
  return Posted::taken;
}

std::optional<FairLane::Job> FairLane::takePlaceFor(const std::string& client) {
  auto largest = waiting_.end();
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (largest == waiting_.end() || it->second.size() > largest->second.size()) largest = it;
  }
  if (largest == waiting_.end()) return std::nullopt;
  const auto mine = waiting_.count(client) == 0 ? 0 : waiting_.at(client).size();
  // The gap of two keeps clients from taking the same place back and forth: with 3 waiting here, a
  // largest share of 4 is refused, while 5 gives one up and both end at 4. It also rules out
  // displacing the client's own work.
  if (largest->second.size() < mine + 2) return std::nullopt;
  Job job = std::move(largest->second.back());
  largest->second.pop_back();
  --queued_;
  if (largest->second.empty()) {
    std::erase(turns_, largest->first);
    waiting_.erase(largest);
  }
  return job;
}

void FairLane::join() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (auto* worker : idle_) worker->wake.notify_one();
  }
  for (auto& t : threads_) {
    // The test lets the destructor call join() again after an explicit call.
    if (t.joinable()) t.join();
  }
}

std::deque<std::string>::iterator FairLane::nextTurn() {
  if (limits_.runningPerClient == 0) return turns_.begin();
  return std::find_if(turns_.begin(), turns_.end(),
                      [this](const std::string& client) { return mayRun(client); });
}

bool FairLane::takeNext(std::function<void()>& job, std::string& client) {
  auto turn = nextTurn();
  if (turn == turns_.end()) return false;
  client = std::move(*turn);
  // The client leaves its turn and rejoins at the back if it has more, so A with two jobs and B
  // with one run as A, B, A.
  turns_.erase(turn);
  auto it = waiting_.find(client);
  job = std::move(it->second.front().work);
  it->second.pop_front();
  --queued_;
  if (it->second.empty()) {
    waiting_.erase(it);
  } else {
    turns_.push_back(client);
  }
  ++running_[client];
  return true;
}

void FairLane::work() {
  // Lives on this thread's stack while idle_ points to it, so the worker must be off that list
  // before it returns: post() removes it when handing over work, and the closing branch below
  // removes it otherwise.
  Idle self;
  std::unique_lock lock(mutex_);
  while (true) {
    std::function<void()> job;
    std::string client;
    if (!takeNext(job, client)) {
      if (closing_ && turns_.empty()) break;
      idle_.push_back(&self);
      // The handed flag, not the wake-up itself, tells that there is work, since a condition
      // variable may wake without cause.
      self.wake.wait(lock, [&] { return self.handed || (closing_ && turns_.empty()); });
      if (!self.handed) {
        std::erase(idle_, &self);
        break;  // closing, and nothing is left
      }
      self.handed = false;
      job = std::move(self.job);
      client = std::move(self.client);
    }
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      std::cerr << "lane: " << e.what() << "\n";
    }
    job = nullptr;  // what it holds ends outside the lock
    lock.lock();
    // The place freed here lets at most one more job run (this client's next), which this worker
    // takes itself when it looks for its next job.
    auto it = running_.find(client);
    if (--it->second == 0) running_.erase(it);
  }
  // Idle workers end once nothing is left to run.
  for (auto* worker : idle_) worker->wake.notify_one();
}

}  // namespace rivo::backend
