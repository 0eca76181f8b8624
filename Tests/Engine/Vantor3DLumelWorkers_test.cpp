// Numbered jobs on worker threads with their results taken in order on the calling thread.
#include "Engine/Vantor3DLumelWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// With 200 jobs and 3 or 64 threads, jobs can finish in another order than they start, yet the
// results must be taken as 0, 1, 4, 9 and so on. The counter of runs is atomic because jobs may
// overlap; the list of taken results needs no lock as long as taking stays on the calling thread.
TEST(LumelWorkers, TakesEveryResultInOrderOnTheCallingThread) {
  for (int threads : {1, 3, 0, 64}) {
    constexpr int kJobs = 200;
    std::vector<int> results(kJobs, 0);
    std::vector<int> taken;
    std::atomic<int> runs{0};
    int idles = 0;
    const std::thread::id caller = std::this_thread::get_id();
    bool takenElsewhere = false;
    RunLumelJobs(
        kJobs, threads,
        [&](int job) {
          // A job writes only its own slot of a vector that has its full size beforehand, so jobs
          // do not disturb one another.
          results[static_cast<std::size_t>(job)] = job * job;
          ++runs;
        },
        [&](int job) {
          takenElsewhere |= std::this_thread::get_id() != caller;
          taken.push_back(results[static_cast<std::size_t>(job)]);
        },
        [&] { ++idles; });
    ASSERT_EQ(runs.load(), kJobs) << threads;
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kJobs));
    for (int job = 0; job < kJobs; ++job) EXPECT_EQ(taken[static_cast<std::size_t>(job)], job * job);
    EXPECT_FALSE(takenElsewhere);
    EXPECT_GE(idles, kJobs) << "idle runs before every take";
  }
}

TEST(LumelWorkers, AFailingJobEndsTheRunWithItsError) {
  for (int threads : {1, 4}) {
    int taken = 0;
    EXPECT_THROW(RunLumelJobs(
                     1000, threads,
                     [](int job) {
                       if (job == 10) throw std::runtime_error("lumel");
                     },
                     [&](int) { ++taken; }, [] {}),
                 std::runtime_error);
    // Jobs after 10 may already have finished on other threads, but the order keeps them from
    // being taken. Fewer than ten is allowed too, since the error may end the run before the
    // earlier results are fetched.
    EXPECT_LE(taken, 10) << threads;
  }
}

TEST(LumelWorkers, NoJobsRunNothing) {
  bool called = false;
  // Not even the idle function runs, whatever number of threads is asked for.
  RunLumelJobs(0, 4, [&](int) { called = true; }, [&](int) { called = true; },
               [&] { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
