/*
 * Drives JobRunner with a manual clock, so that due times are exact and do not depend on real
 * time. The first three tests call runDue() on their own thread and compare run counts and
 * reports; the last one runs serve() on a second thread and waits for its effects.
 */
#include "job_runner.h"

#include <gtest/gtest.h>

#include <thread>

namespace rivo::jobs {
namespace {

using std::chrono::seconds;

// The function it hands out captures this object's address, so the object must stay in place for
// as long as the runner may call it.
struct Counting {
  int runs = 0;
  int wokenRuns = 0;
  JobFunction fn() {
    return [this](TimePoint, bool woken) {
      ++runs;
      wokenRuns += woken ? 1 : 0;
      return nlohmann::json(runs);
    };
  }
};

TEST(JobRunner, JobsRunAtStartAndThenAtTheirIntervalsOnTheClock) {
  ManualClock clock(TimePoint{} + seconds(1000));
  JobRunner runner(clock);
  Counting fetch;
  Counting send;
  runner.add("fetch", seconds(120), fetch.fn());
  runner.add("send", seconds(60), send.fn());

  // Clock offsets reached are 0, 0, 59, 60, 120 and 720 seconds. At 59 nothing is due, at 60 only
  // send, at 120 both. The jump to 720 adds one run to each: missed intervals are not made up for.
  struct Step {
    int advance;
    int fetchRuns;
    int sendRuns;
  };
  // Cumulative runs after moving the clock by `advance` seconds and running what is due.
  for (const Step& s : {Step{0, 1, 1}, Step{0, 1, 1}, Step{59, 1, 1}, Step{1, 1, 2}, Step{60, 2, 3},
                        Step{600, 3, 4}}) {
    clock.advance(seconds(s.advance));
    runner.runDue();
    EXPECT_EQ(fetch.runs, s.fetchRuns) << "after +" << s.advance;
    EXPECT_EQ(send.runs, s.sendRuns) << "after +" << s.advance;
  }
}

TEST(JobRunner, AWokenJobRunsOnceWithoutMovingItsSchedule) {
  ManualClock clock(TimePoint{});
  JobRunner runner(clock);
  Counting job;
  runner.add("fetch", seconds(120), job.fn());
  runner.runDue();
  runner.wake("fetch");
  // Two wakes before a round merge into one run.
  runner.wake("fetch");
  const auto reports = runner.runDue();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0]["woken"].get<bool>());
  EXPECT_EQ(job.wokenRuns, 1);
  // The wake was used up by the round before, so this one adds nothing to the two runs so far.
  runner.runDue();
  EXPECT_EQ(job.runs, 2);
  clock.advance(seconds(120));
  runner.runDue();
  EXPECT_EQ(job.runs, 3);
  runner.wake("unknown");  // names no job: nothing happens
  EXPECT_TRUE(runner.runDue().empty());
}

TEST(JobRunner, AFailingJobIsReportedAndTheOthersStillRun) {
  ManualClock clock(TimePoint{});
  JobRunner runner(clock);
  Counting other;
  runner.add("broken", seconds(10),
             [](TimePoint, bool) -> nlohmann::json { throw std::runtime_error("database: gone"); });
  runner.add("other", seconds(10), other.fn());
  // Reports come in the order the jobs were added, so index 0 belongs to the broken one.
  const auto reports = runner.runDue();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["error"], "database: gone");
  EXPECT_EQ(other.runs, 1);
}

TEST(JobRunner, ServeRunsWokenJobsUntilStopped) {
  ManualClock clock(TimePoint{});
  JobRunner runner(clock);
  // Guards `runs`, which the serving thread changes while this one waits for it.
  std::mutex m;
  std::condition_variable cv;
  int runs = 0;
  runner.add("job", seconds(3600), [&](TimePoint, bool) {
    std::lock_guard lock(m);
    ++runs;
    cv.notify_all();
    return nlohmann::json();
  });
  std::thread serving([&] { runner.serve(); });
  // Testing runs >= n also covers a run that finished before the wait began; the ten seconds only
  // keep a failing test from hanging.
  auto waitFor = [&](int n) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, seconds(10), [&] { return runs >= n; });
  };
  EXPECT_TRUE(waitFor(1));  // at start
  runner.wake("job");
  EXPECT_TRUE(waitFor(2));
  // Must come before the join, because serve() does not return until it is stopped.
  runner.stop();
  serving.join();
  EXPECT_EQ(runs, 2);  // the manual clock did not move, so nothing else was due
}

}  // namespace
}  // namespace rivo::jobs
