// The calling thread's CPU time, for benchmarks that report CPU time per frame beside wall time.
#pragma once

#include <ctime>

namespace ZindarBench {

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace ZindarBench
