#pragma once
// The built program copied into a folder of its own, with its data folder beside it as the
// install has it, so that its score file and its one-copy lock (taken on the program file)
// are the test's alone; and the copies of it started from there, headless and silent.

#include "ScratchFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

class ProgramCopy {
public:
    ProgramCopy(const std::filesystem::path& built, const std::string& folderPrefix)
        : scratch_(folderPrefix)
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::create_directories(scratch_.path() / "data");
        std::filesystem::copy_file(built, Program());
        for (const char* name : { "bgm.mid", "pi002.wav", "pi003.wav" })
            std::filesystem::copy_file(built.parent_path() / "data" / name, Data() / name);
    }
    ~ProgramCopy()
    {
        for (pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    std::filesystem::path Program() const { return scratch_.path() / "kotonohafuda"; }
    std::filesystem::path Data() const { return scratch_.path() / "data"; }

    pid_t Start()
    {
        const std::string exe = Program().string();
        char* argv[] = { const_cast<char*>(exe.c_str()), nullptr };
        pid_t pid = 0;
        if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start " + exe);
        started_.push_back(pid);
        return pid;
    }

    // The exit status once the process has ended (128 + the signal that ended it), or -1 if
    // it still runs after `limit`.
    int WaitEnd(pid_t pid, std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(started_, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // True once `file` exists, within `limit`.
    static bool WaitForFile(const std::filesystem::path& file, std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (std::filesystem::exists(file))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(file);
    }

private:
    ScratchFolder scratch_;
    std::vector<pid_t> started_;
};
