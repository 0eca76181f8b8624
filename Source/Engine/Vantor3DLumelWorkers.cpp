#include "Engine/Vantor3DLumelWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/App/UsableCores.h"

namespace {

constexpr std::chrono::milliseconds kIdleInterval{5};

// The state the workers share with the calling thread.
class JobBoard {
 public:
  explicit JobBoard(int count) : done_(static_cast<std::size_t>(count), false) {}

  // The next job to run, or -1 when none is left or the run is stopping.
  int Claim() { return stopping_ ? -1 : Next(); }

  void Finish(int job, std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      done_[static_cast<std::size_t>(job)] = true;
      if (failure && !failure_) failure_ = failure;
      if (failure) stopping_ = true;
    }
    changed_.notify_all();
  }

  // Waits until the job is done or a job has failed, calling idle between waits.
  void AwaitJob(int job, const std::function<void()>& idle) {
    std::unique_lock lock(mutex_);
    while (!done_[static_cast<std::size_t>(job)] && !failure_) {
      if (changed_.wait_for(lock, kIdleInterval) == std::cv_status::timeout) {
        lock.unlock();
        idle();
        lock.lock();
      }
    }
    if (failure_) std::rethrow_exception(failure_);
  }

  void Stop() { stopping_ = true; }

 private:
  int Next() {
    const int job = next_.fetch_add(1);
    return job < static_cast<int>(done_.size()) ? job : -1;
  }

  std::atomic<int> next_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> done_;
  std::exception_ptr failure_;
};

}  // namespace

int LumelWorkerCount(int requested) {
  if (requested > 0) return requested;
  return Platform::UsableCoreCount();
}

void RunLumelJobs(int count, int threads, const std::function<void(int)>& job,
                  const std::function<void(int)>& take, const std::function<void()>& idle) {
  if (count <= 0) return;
  const int workers = std::min(LumelWorkerCount(threads), count);
  if (workers <= 1) {
    for (int index = 0; index < count; ++index) {
      idle();
      job(index);
      take(index);
    }
    return;
  }

  JobBoard board(count);
  std::vector<std::jthread> pool;
  // Whatever leaves this scope first stops the claims; the threads are joined before the board
  // goes (they are declared after it).
  struct StopOnExit {
    JobBoard& board;
    ~StopOnExit() { board.Stop(); }
  } stopOnExit{board};
  pool.reserve(static_cast<std::size_t>(workers));
  for (int worker = 0; worker < workers; ++worker) {
    pool.emplace_back([&board, &job] {
      for (int index = board.Claim(); index >= 0; index = board.Claim()) {
        std::exception_ptr failure;
        try {
          job(index);
        } catch (...) {
          failure = std::current_exception();
        }
        board.Finish(index, failure);
      }
    });
  }
  for (int index = 0; index < count; ++index) {
    idle();
    board.AwaitJob(index, idle);
    take(index);
  }
}
