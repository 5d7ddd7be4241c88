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

bool FairLane::post(const std::string& client, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
    if (limits_.queued != 0 && queued_ >= limits_.queued) return false;
    auto [it, fresh] = waiting_.try_emplace(client);
    if (limits_.queuedPerClient != 0 && it->second.size() >= limits_.queuedPerClient) return false;
    it->second.push_back(std::move(job));
    if (fresh) turns_.push_back(client);
    ++queued_;
  }
  ready_.notify_one();
  return true;
}

void FairLane::join() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

std::deque<std::string>::iterator FairLane::nextTurn() {
  if (limits_.runningPerClient == 0) return turns_.begin();
  return std::find_if(turns_.begin(), turns_.end(), [this](const std::string& client) {
    auto it = running_.find(client);
    return it == running_.end() || it->second < limits_.runningPerClient;
  });
}

void FairLane::work() {
  while (true) {
    std::function<void()> job;
    std::string client;
    {
      std::unique_lock lock(mutex_);
      auto turn = turns_.end();
      ready_.wait(lock, [&] {
        turn = nextTurn();
        return turn != turns_.end() || (closing_ && turns_.empty());
      });
      if (turn == turns_.end()) return;  // closing, and nothing is left
      client = std::move(*turn);
      turns_.erase(turn);
      auto it = waiting_.find(client);
      job = std::move(it->second.front());
      it->second.pop_front();
      --queued_;
      if (it->second.empty()) {
        waiting_.erase(it);
      } else {
        turns_.push_back(client);
      }
      ++running_[client];
    }
    try {
      job();
    } catch (const std::exception& e) {
      std::cerr << "lane: " << e.what() << "\n";
    }
    {
      std::lock_guard lock(mutex_);
      auto it = running_.find(client);
      if (--it->second == 0) running_.erase(it);
    }
    // Work of this client may have waited for the worker it held.
    if (limits_.runningPerClient != 0) ready_.notify_all();
  }
}

}  // namespace rivo::backend
