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
    EXPECT_EQ(lane.post("holder",
                        [this, &started] {
                          started.set_value();
                          gate_.wait();
                        }),
              FairLane::Posted::taken);
    running.wait();
  }
  ~HeldLane() { release(); }
  HeldLane(const HeldLane&) = delete;
  HeldLane& operator=(const HeldLane&) = delete;

  void release() {
    if (!released_) open_.set_value();
    released_ = true;
  }
  // Records the name when the job runs, and "dropped <name>" when it gave its place up.
  FairLane::Posted post(const std::string& client, const std::string& name) {
    auto note = [this](std::string what) {
      std::lock_guard lock(mutex_);
      order_.push_back(std::move(what));
    };
    return lane.post(
        client, [note, name] { note(name); }, [note, name] { note("dropped " + name); });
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

constexpr auto kTaken = FairLane::Posted::taken;
constexpr auto kClientFull = FairLane::Posted::clientFull;
constexpr auto kLaneFull = FairLane::Posted::laneFull;

TEST(FairLane, ServesWaitingClientsInTurn) {
  HeldLane held({});
  for (const char* name : {"a1", "a2", "a3"}) ASSERT_EQ(held.post("10.0.0.1", name), kTaken);
  ASSERT_EQ(held.post("10.0.0.2", "b1"), kTaken);
  ASSERT_EQ(held.post("10.0.0.3", "c1"), kTaken);
  ASSERT_EQ(held.post("10.0.0.2", "b2"), kTaken);
  EXPECT_EQ(held.ranAfterJoin(), (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "a3"}));
}

// A full queue refuses the clients that fill it, not the next comer: a client that holds at least
// two more waiting jobs than the newcomer gives its newest one up.
TEST(FairLane, RefusesWorkBeyondItsBoundsAndTakesItAgainOnceThereIsRoom) {
  struct Case {
    const char* name;
    FairLane::Limits limits;
    std::vector<std::pair<std::string, FairLane::Posted>> posts;  // client, what became of it
    std::vector<std::string> ran;  // in any order; "dropped <name>" for work that gave way
  };
  const std::vector<Case> cases = {
      {"per client",
       {0, 2},
       {{"a", kTaken}, {"a", kTaken}, {"a", kClientFull}, {"b", kTaken}, {"b", kTaken}},
       {"a0", "a1", "b3", "b4"}},
      {"in all, shared evenly",
       {3, 0},
       {{"a", kTaken}, {"b", kTaken}, {"c", kTaken}, {"d", kLaneFull}, {"a", kLaneFull}},
       {"a0", "b1", "c2"}},
      {"in all, one client fills it",
       {3, 0},
       {{"a", kTaken},
        {"a", kTaken},
        {"a", kTaken},
        {"b", kTaken},
        {"b", kLaneFull},
        {"c", kTaken},
        {"a", kLaneFull}},
       {"a0", "dropped a1", "dropped a2", "b3", "c5"}},
      {"both",
       {3, 2},
       {{"a", kTaken}, {"a", kTaken}, {"a", kClientFull}, {"b", kTaken}, {"c", kTaken}},
       {"a0", "dropped a1", "b3", "c4"}},
      {"unbounded", {}, {{"a", kTaken}, {"a", kTaken}, {"a", kTaken}}, {"a0", "a1", "a2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeldLane held(c.limits);
    for (std::size_t i = 0; i < c.posts.size(); ++i) {
      const auto& [client, posted] = c.posts[i];
      const std::string name = client + std::to_string(i);
      EXPECT_EQ(held.post(client, name), posted) << name;
    }
    auto ran = held.ranAfterJoin();
    auto expected = c.ran;
    std::sort(ran.begin(), ran.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ran, expected);
  }
  // What runs does not count: once the queue is worked off there is room again.
  FairLane lane(1, {1, 1});
  for (int i = 0; i < 20; ++i) {
    std::promise<void> done;
    ASSERT_EQ(lane.post("a", [&done] { done.set_value(); }), kTaken) << i;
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
  ASSERT_EQ(lane.post("a",
                      [&] {
                        firstRuns.set_value();
                        held.wait();
                      }),
            kTaken);
  firstRuns.get_future().wait();
  ASSERT_EQ(lane.post("a", [&] { secondRan = true; }), kTaken);
  ASSERT_EQ(lane.post("b", [&] { otherRan.set_value(); }), kTaken);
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
            ASSERT_EQ(lane.post(client,
                                [&, client] {
                                  {
                                    std::lock_guard lock(mutex);
                                    mostAtOnce = std::max(mostAtOnce, ++running[client]);
                                  }
                                  ++ran;
                                  std::lock_guard lock(mutex);
                                  --running[client];
                                }),
                      kTaken);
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
  ASSERT_EQ(lane.post("a", [] { throw std::runtime_error("broken"); }), kTaken);
  std::promise<void> done;
  ASSERT_EQ(lane.post("a", [&done] { done.set_value(); }), kTaken);
  EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace rivo::backend
