// Runs numbered jobs on worker threads while the calling thread takes their results in number
// order, as they come: the lightmapper lights the lumels of an object's triangles in parallel
// and writes each triangle's texels on the main thread, between window messages.
// Depends on the standard library and the platform's count of usable cores.
#pragma once

#include <functional>

// One worker per core the process may use for a thread count of 0 or below.
int LumelWorkerCount(int requested);

// job(i) for every i in 0..count-1 on `threads` workers (at most count), and take(i) on the
// calling thread in order, each once job(i) has finished; idle() runs on the calling thread
// before every take and every few milliseconds while it waits. With one thread everything runs
// on the calling thread: job(i), then take(i). A job's exception ends the run and reaches the
// caller once every worker has stopped; so does one of take or idle.
void RunLumelJobs(int count, int threads, const std::function<void(int)>& job,
                  const std::function<void(int)>& take, const std::function<void()>& idle);
