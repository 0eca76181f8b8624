// Numbered jobs on worker threads with their results taken in order on the calling thread.
#include "Engine/Vantor3DLumelWorkers.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A process held to fewer cores than the machine has (a task set, a container) starts one worker
// per core it may use, whatever the machine's count.
TEST(LumelWorkers, OneWorkerPerCoreOfTheProcess) {
  // The mask of allowed cores is read first, both to know the expected count and to restore it
  // later.
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  EXPECT_EQ(LumelWorkerCount(0), CPU_COUNT(&allowed));
  for (int wanted : {1, 2}) {
    if (CPU_COUNT(&allowed) < wanted) continue;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    // Takes the lowest allowed cores: from cores 2 and 5, one wanted core gives 2. The check above
    // makes sure there are enough, so the loop ends.
    for (int core = 0, taken = 0; taken < wanted; ++core) {
      if (CPU_ISSET(core, &allowed)) {
        CPU_SET(core, &fewer);
        ++taken;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(fewer), &fewer), 0);
    EXPECT_EQ(LumelWorkerCount(0), wanted);
    EXPECT_EQ(LumelWorkerCount(-1), wanted);
    EXPECT_EQ(LumelWorkerCount(5), 5) << "an asked-for count stands";
    // Put back before the next round, or later tests would run on the reduced set of cores.
    ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
  }
}

TEST(LumelWorkers, TakesEveryResultInOrderOnTheCallingThread) {
  // One worker, a few, one per core, and more than a machine may have cores.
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
          // Each job writes its own element, so no lock is needed there. The run counter is shared
          // between workers and therefore atomic.
          results[static_cast<std::size_t>(job)] = job * job;
          ++runs;
        },
        [&](int job) {
          takenElsewhere |= std::this_thread::get_id() != caller;
          // Reading the result here relies on the job being finished before it is taken.
          taken.push_back(results[static_cast<std::size_t>(job)]);
        },
        [&] { ++idles; });
    ASSERT_EQ(runs.load(), kJobs) << threads;
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kJobs));
    for (int job = 0; job < kJobs; ++job)
      EXPECT_EQ(taken[static_cast<std::size_t>(job)], job * job);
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
    // Jobs 0 to 9 can be taken before the failing one has its turn. With several workers the error
    // may end the run earlier, so this is an upper limit.
    EXPECT_LE(taken, 10) << threads;
  }
}

TEST(LumelWorkers, NoJobsRunNothing) {
  bool called = false;
  // With no jobs even the idle callback stays silent.
  RunLumelJobs(
      0, 4, [&](int) { called = true; }, [&](int) { called = true; }, [&] { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
