#include "fair_lane.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

// One worker held by a job until release(), so that what is posted meanwhile waits in the queue.
class HeldLane {
 public:
  explicit HeldLane(FairLane::Limits limits) : lane(1, limits) {
    std::promise<void> started;
    auto running = started.get_future();
    EXPECT_TRUE(lane.post("holder", [this, &started] {
      started.set_value();
      gate_.wait();
    }));
    running.wait();
  }
  ~HeldLane() { release(); }
  HeldLane(const HeldLane&) = delete;
  HeldLane& operator=(const HeldLane&) = delete;

  void release() {
    if (!released_) open_.set_value();
    released_ = true;
  }
  bool post(const std::string& client, const std::string& name) {
    return lane.post(client, [this, name] {
      std::lock_guard lock(mutex_);
      order_.push_back(name);
    });
  }
  std::vector<std::string> ranAfterJoin() {
    release();
    lane.join();
    std::lock_guard lock(mutex_);
    return order_;
  }

 private:
  std::promise<void> open_;
  std::shared_future<void> gate_{open_.get_future().share()};
  bool released_ = false;
  std::mutex mutex_;
  std::vector<std::string> order_;

 public:
  // Last, so that it ends before what its jobs use.
  FairLane lane;
};

TEST(FairLane, ServesWaitingClientsInTurn) {
  HeldLane held({});
  for (const char* name : {"a1", "a2", "a3"}) ASSERT_TRUE(held.post("10.0.0.1", name));
  ASSERT_TRUE(held.post("10.0.0.2", "b1"));
  ASSERT_TRUE(held.post("10.0.0.3", "c1"));
  ASSERT_TRUE(held.post("10.0.0.2", "b2"));
  EXPECT_EQ(held.ranAfterJoin(), (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "a3"}));
}

TEST(FairLane, RefusesWorkBeyondItsBoundsAndTakesItAgainOnceThereIsRoom) {
  struct Case {
    const char* name;
    FairLane::Limits limits;
    std::vector<std::pair<std::string, bool>> posts;  // client, taken
  };
  const std::vector<Case> cases = {
      {"per client", {0, 2}, {{"a", true}, {"a", true}, {"a", false}, {"b", true}, {"b", true}}},
      {"in all", {3, 0}, {{"a", true}, {"b", true}, {"c", true}, {"d", false}, {"a", false}}},
      {"both", {3, 2}, {{"a", true}, {"a", true}, {"a", false}, {"b", true}, {"c", false}}},
      {"unbounded", {}, {{"a", true}, {"a", true}, {"a", true}, {"a", true}, {"a", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeldLane held(c.limits);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.posts.size(); ++i) {
      const auto& [client, taken] = c.posts[i];
      const std::string name = client + std::to_string(i);
      EXPECT_EQ(held.post(client, name), taken) << name;
      if (taken) expected.push_back(name);
    }
    auto ran = held.ranAfterJoin();
    std::sort(ran.begin(), ran.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ran, expected);
  }
  // What runs does not count: once the queue is worked off there is room again.
  FairLane lane(1, {1, 1});
  for (int i = 0; i < 20; ++i) {
    std::promise<void> done;
    ASSERT_TRUE(lane.post("a", [&done] { done.set_value(); })) << i;
    done.get_future().wait();
  }
}

TEST(FairLane, AClientHoldsNoMoreWorkersThanItMay) {
  FairLane lane(2, {0, 0, 1});
  std::promise<void> release;
  std::shared_future<void> held = release.get_future().share();
  std::promise<void> firstRuns;
  std::atomic<bool> secondRan{false};
  std::promise<void> otherRan;
  ASSERT_TRUE(lane.post("a", [&] {
    firstRuns.set_value();
    held.wait();
  }));
  firstRuns.get_future().wait();
  ASSERT_TRUE(lane.post("a", [&] { secondRan = true; }));
  ASSERT_TRUE(lane.post("b", [&] { otherRan.set_value(); }));
  // The free worker takes b's work, not a's second job.
  EXPECT_EQ(otherRan.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(secondRan);
  release.set_value();
  lane.join();
  EXPECT_TRUE(secondRan);
}

// Work handed to idle workers and taken from the queue by busy ones, posted from several threads
// at once: every job runs once, and no client ever runs more at a time than it may.
TEST(FairLane, RunsEveryJobOnceUnderConcurrentPostsWithinTheClientBound) {
  struct Case {
    const char* name;
    FairLane::Limits limits;
  };
  for (const auto& c : std::vector<Case>{{"unbounded", {}}, {"one per client", {0, 0, 1}}}) {
    SCOPED_TRACE(c.name);
    constexpr int kPosters = 4;
    constexpr int kJobsEach = 500;
    std::mutex mutex;
    std::map<std::string, int> running;
    int mostAtOnce = 0;
    std::atomic<int> ran{0};
    {
      FairLane lane(3, c.limits);
      std::vector<std::thread> posters;
      posters.reserve(kPosters);
      for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
          const std::string client = "10.0.0." + std::to_string(p % 2);
          for (int i = 0; i < kJobsEach; ++i) {
            ASSERT_TRUE(lane.post(client, [&, client] {
              {
                std::lock_guard lock(mutex);
                mostAtOnce = std::max(mostAtOnce, ++running[client]);
              }
              ++ran;
              std::lock_guard lock(mutex);
              --running[client];
            }));
            // Now and then the workers run dry and wait for work again.
            if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        });
      }
      for (auto& t : posters) t.join();
      lane.join();
    }
    EXPECT_EQ(ran.load(), kPosters * kJobsEach);
    if (c.limits.runningPerClient != 0) {
      EXPECT_LE(mostAtOnce, static_cast<int>(c.limits.runningPerClient));
    }
  }
}

TEST(FairLane, AJobThatThrowsDoesNotEndTheWorker) {
  FairLane lane(1, {});
  ASSERT_TRUE(lane.post("a", [] { throw std::runtime_error("broken"); }));
  std::promise<void> done;
  ASSERT_TRUE(lane.post("a", [&done] { done.set_value(); }));
  EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace rivo::backend
