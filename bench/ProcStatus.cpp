#include "ProcStatus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

std::string Dir(pid_t pid)
{
    return "/proc/" + std::to_string(pid);
}

long Field(const std::string& file, const std::string& field)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream words(line.substr(field.size() + 1));
            long value = -1;
            words >> value;
            return value;
        }
    }
    return -1;
}

} // namespace

long StatusKb(pid_t pid, const std::string& field)
{
    return Field(Dir(pid) + "/status", field);
}

Threads ReadThreads(pid_t pid)
{
    Threads threads;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(Dir(pid) + "/task", ec)) {
        const std::string dir = task.path().string();
        const long voluntary = Field(dir + "/status", "voluntary_ctxt_switches");
        const long involuntary = Field(dir + "/status", "nonvoluntary_ctxt_switches");
        if (voluntary < 0 || involuntary < 0)
            continue; // the thread ended meanwhile
        const auto tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        ThreadReading reading;
        if (tid == pid)
            reading.name = "main";
        else
            std::getline(std::ifstream(dir + "/comm"), reading.name);
        reading.wakeups = static_cast<std::uint64_t>(voluntary + involuntary);
        std::ifstream(dir + "/schedstat") >> reading.cpuNs;
        threads[tid] = reading;
    }
    return threads;
}

Activity Between(const Threads& before, const Threads& after)
{
    Activity activity;
    std::map<std::string, std::uint64_t> byName;
    std::uint64_t cpuNs = 0;
    for (const auto& [tid, now] : after) {
        const auto then = before.find(tid);
        const std::uint64_t wakeups
            = now.wakeups - (then != before.end() ? then->second.wakeups : 0);
        cpuNs += now.cpuNs - (then != before.end() ? then->second.cpuNs : 0);
        if (wakeups > 0)
            byName[now.name] += wakeups;
        activity.wakeups += wakeups;
    }
    for (const auto& [tid, then] : before) {
        if (after.count(tid) == 0) {
            ++activity.wakeups;
            ++byName[then.name + "(ended)"];
        }
    }
    activity.cpuMs = static_cast<double>(cpuNs) / 1e6;
    activity.threads = static_cast<int>(after.size());
    for (const auto& [name, count] : byName) {
        if (!activity.wakers.empty())
            activity.wakers.append(",");
        std::string word = name;
        std::replace(word.begin(), word.end(), ' ', '_');
        activity.wakers.append(word).append(":").append(std::to_string(count));
    }
    if (activity.wakers.empty())
        activity.wakers.push_back('-');
    return activity;
}

} // namespace bench
