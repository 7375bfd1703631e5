// Watches programs from outside, on the X server they run on (run it under Xvfb):
//
//   bench_probe startup RUNS PROGRAM_A PROGRAM_B
//       Starts A and B in turn, RUNS times each (after one unmeasured start of each), and
//       times each start from just before the exec to the map of the program's first
//       window. Prints the median and every start, in milliseconds, and the median CPU time
//       the program had used by then.
//   bench_probe idle MAPS SETTLE_MS SECONDS PROGRAM [ARGS...]
//       Starts the program, waits for its MAPS-th window map and SETTLE_MS more, then
//       counts the wake-ups (context switches) and CPU time of all its threads over SECONDS.
//       Prints them with the resident size at the start of the count and the high-water mark.
//
// Each program is ended with SIGTERM (SIGKILL after 10 s) before the next starts: the game
// lets only one copy of itself run at a time.

#include "ProcStatus.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kMapLimit = 30s;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "bench_probe: %s\n", why.c_str());
    std::exit(2);
}

class Watcher {
public:
    Watcher()
        : display_(XOpenDisplay(nullptr))
    {
        if (display_ == nullptr)
            Fail("cannot open the X display (run under Xvfb)");
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~Watcher() { XCloseDisplay(display_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Forgets every event so far.
    void Drain()
    {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // Waits for the next map of a top-level window; false when `child` ends first or the
    // limit passes.
    bool WaitForMap(pid_t child)
    {
        const auto until = Clock::now() + kMapLimit;
        while (Clock::now() < until) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify)
                    return true;
            }
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return false;
            pollfd fd { ConnectionNumber(display_), POLLIN, 0 };
            ::poll(&fd, 1, 5);
        }
        return false;
    }

private:
    Display* display_;
};

pid_t Start(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        Fail("cannot start " + command[0]);
    return pid;
}

void End(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto until = Clock::now() + 10s;
    while (Clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(5ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

struct StartTimes {
    double wallMs = 0; // from just before the exec to the map
    double cpuMs = 0; // the CPU time of the program's threads by the map
};

StartTimes StartToMap(Watcher& watcher, const std::string& program)
{
    watcher.Drain();
    const auto start = Clock::now();
    const pid_t pid = Start({ program });
    if (!watcher.WaitForMap(pid))
        Fail(program + " showed no window");
    const auto mapped = Clock::now();
    const bench::Activity used = bench::Between({}, bench::ReadThreads(pid));
    End(pid);
    return { std::chrono::duration<double, std::milli>(mapped - start).count(), used.cpuMs };
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Startup(int runs, const std::string& a, const std::string& b)
{
    Watcher watcher;
    StartToMap(watcher, a); // libraries and fonts into the page cache
    StartToMap(watcher, b);
    std::vector<StartTimes> timesA, timesB;
    for (int i = 0; i < runs; ++i) {
        timesA.push_back(StartToMap(watcher, a));
        timesB.push_back(StartToMap(watcher, b));
    }
    for (const auto& [name, times] : { std::pair { a, timesA }, std::pair { b, timesB } }) {
        std::vector<double> wall, cpu;
        for (const StartTimes& t : times) {
            wall.push_back(t.wallMs);
            cpu.push_back(t.cpuMs);
        }
        std::printf("%s median_ms=%.1f median_cpu_ms=%.1f runs_ms=", name.c_str(), Median(wall),
            Median(cpu));
        for (std::size_t i = 0; i < wall.size(); ++i)
            std::printf("%s%.1f", i ? "," : "", wall[i]);
        std::printf("\n");
    }
    return 0;
}

int Idle(int maps, int settleMs, int seconds, const std::vector<std::string>& command)
{
    Watcher watcher;
    watcher.Drain();
    const pid_t pid = Start(command);
    for (int i = 0; i < maps; ++i)
        if (!watcher.WaitForMap(pid))
            Fail(command[0] + " did not map window " + std::to_string(i + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const bench::Threads before = bench::ReadThreads(pid);
    const long rss = bench::StatusKb(pid, "VmRSS");
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const bench::Activity activity = bench::Between(before, bench::ReadThreads(pid));
    const long hwm = bench::StatusKb(pid, "VmHWM");
    End(pid);
    std::printf("rss_kb=%ld hwm_kb=%ld wakeups=%llu cpu_ms=%.2f threads=%d seconds=%d wakers=%s\n",
        rss, hwm, static_cast<unsigned long long>(activity.wakeups), activity.cpuMs,
        activity.threads, seconds, activity.wakers.c_str());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "startup")
        return Startup(std::stoi(args[1]), args[2], args[3]);
    if (args.size() >= 5 && args[0] == "idle")
        return Idle(std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]),
            { args.begin() + 4, args.end() });
    std::fprintf(stderr,
        "usage: bench_probe startup RUNS PROGRAM_A PROGRAM_B\n"
        "       bench_probe idle MAPS SETTLE_MS SECONDS PROGRAM [ARGS...]\n");
    return 2;
}
