// The process's usable cores from sched_getaffinity, the machine's where the set cannot be read.
#include "Platform/App/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace Platform {

int UsableCoreCount() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace Platform
