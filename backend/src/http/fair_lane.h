#pragma once
// A fixed set of worker threads that take queued work from each client in turn, so that a client
// who queues a lot waits behind itself and not in front of everyone else. The queue may be
// bounded in all and per client (work that does not fit is refused at once), and the workers one
// client may hold at a time, so that others find one free. When the whole queue is full, a client
// that holds less of it than another still gets in: the other's newest work gives its place up,
// so that the clients who fill the queue are refused, not the next comer.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rivo::backend {

class FairLane {
 public:
  // Waiting work (not counting what runs) and work of one client running at a time; 0: no bound.
  struct Limits {
    std::size_t queued = 0;
    std::size_t queuedPerClient = 0;
    std::size_t runningPerClient = 0;
  };

  FairLane(std::size_t threads, Limits limits);
  ~FairLane();
  FairLane(const FairLane&) = delete;
  FairLane& operator=(const FairLane&) = delete;

  enum class Posted {
    taken,
    clientFull,  // the client has as much waiting as it may
    laneFull,    // the queue is full, and the client holds as much of it as any other
  };
  // Work that is not taken is not kept. Taken work may still give its place to another client's
  // while it waits (only when the queue is bounded in all): then `dropped` runs instead of it, on
  // the thread that posted the other work.
  Posted post(const std::string& client, std::function<void()> work,
              std::function<void()> dropped = {});
  // Runs what is queued to the end, then ends the threads.
  void join();

 private:
  // A worker without work. Work is handed to one of them directly and only that one is woken
  // (the one idle the shortest time first), not every worker racing for the lane's lock.
  struct Idle {
    std::condition_variable wake;
    std::function<void()> job;
    std::string client;
    bool handed = false;
  };

  void work();
  // The next client in turn that may run more, or turns_.end(); under mutex_.
  std::deque<std::string>::iterator nextTurn();
  // The next job in turn that may run, taken from the queue and counted as running; false when
  // none may. Under mutex_.
  bool takeNext(std::function<void()>& job, std::string& client);
  bool mayRun(const std::string& client) const;

  struct Job {
    std::function<void()> work;
    std::function<void()> dropped;
  };
  // The newest waiting job of the client that holds the most of the queue, when that is at least
  // two more than `client` holds; taken out of the queue. Under mutex_.
  std::optional<Job> takePlaceFor(const std::string& client);

  Limits limits_;
  std::mutex mutex_;
  std::map<std::string, std::deque<Job>> waiting_;  // clients with work only
  std::deque<std::string> turns_;                   // each client with work once, next first
  std::map<std::string, std::size_t> running_;      // clients with work running only
  std::vector<Idle*> idle_;                         // most recently idle last
  std::size_t queued_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace rivo::backend
