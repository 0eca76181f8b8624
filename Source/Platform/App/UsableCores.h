// How many cores the process may run on: its CPU affinity set, which a container, a task set or
// a batch system may hold to fewer than the machine has.
#pragma once

namespace Platform {

// At least 1.
int UsableCoreCount();

}  // namespace Platform
