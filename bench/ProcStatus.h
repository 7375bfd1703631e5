#pragma once
// Readings of a process from /proc that the benchmarks compare: its memory high-water mark
// and resident size, and the wake-ups and CPU time of all its threads.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

namespace bench {

// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"), or -1.
long StatusKb(pid_t pid, const std::string& field);

struct ThreadReading {
    std::string name; // "main" for the main thread, else the thread's own name
    std::uint64_t wakeups = 0; // voluntary + involuntary context switches
    std::uint64_t cpuNs = 0; // time on a CPU (schedstat)
};
// Every thread of the process now, by thread id.
using Threads = std::map<pid_t, ThreadReading>;
Threads ReadThreads(pid_t pid);

// What the threads did between two readings. A thread that ended in between counts one
// wake-up (its end); one that started counts all of its own.
struct Activity {
    std::uint64_t wakeups = 0;
    double cpuMs = 0;
    int threads = 0; // at the second reading
    std::string wakers; // "name:count" of each thread that woke, or "-"
};
Activity Between(const Threads& before, const Threads& after);

} // namespace bench
