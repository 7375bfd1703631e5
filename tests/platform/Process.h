#pragma once
// A helper program that a test starts, and ends or waits for; and the arguments such a program
// was given, as paths that keep every character of their names on either system.

#include <filesystem>
#include <string>
#include <vector>

class Process {
public:
    Process(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args);
    // Kills the process if it still runs, and waits for it.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Ends it at once, as a crash or a kill from outside would (SIGKILL, TerminateProcess).
    void Kill();
    // Waits for the end; the exit status, or -1 when it was killed or never started.
    int Wait();
    // True once it has ended; does not wait.
    bool Ended();

private:
    long long id_ = -1; // the pid, or the process handle
    bool waited_ = false;
    int status_ = -1;
};

// The arguments after the program's name.
std::vector<std::filesystem::path> Arguments(int argc, char** argv);
