#include "Process.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

Process::Process(
    const std::filesystem::path& program, const std::vector<std::filesystem::path>& args)
{
    std::vector<std::string> words { program.string() };
    for (const auto& a : args)
        words.push_back(a.string());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, words[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0)
        id_ = pid;
}

Process::~Process()
{
    if (!waited_) {
        Kill();
        Wait();
    }
}

void Process::Kill()
{
    if (id_ > 0 && !waited_)
        ::kill(static_cast<pid_t>(id_), SIGKILL);
}

int Process::Wait()
{
    if (id_ > 0 && !waited_) {
        int status = 0;
        if (::waitpid(static_cast<pid_t>(id_), &status, 0) == id_ && WIFEXITED(status))
            status_ = WEXITSTATUS(status);
    }
    waited_ = true;
    return status_;
}

bool Process::Ended()
{
    if (id_ > 0 && !waited_) {
        int status = 0;
        if (::waitpid(static_cast<pid_t>(id_), &status, WNOHANG) != id_)
            return false;
        if (WIFEXITED(status))
            status_ = WEXITSTATUS(status);
    }
    waited_ = true;
    return true;
}

std::vector<std::filesystem::path> Arguments(int argc, char** argv)
{
    return { argv + 1, argv + argc };
}
