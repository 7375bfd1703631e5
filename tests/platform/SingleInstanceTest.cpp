#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Probe {
    pid_t pid = 0;
    int input = -1; // closing it lets a "first" probe end
    int output = -1;
};

Probe StartProbe()
{
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = { const_cast<char*>(KF_PROBE), nullptr };
    Probe p;
    EXPECT_EQ(::posix_spawn(&p.pid, KF_PROBE, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    p.input = in[1];
    p.output = out[0];
    return p;
}

std::string Answer(const Probe& p)
{
    std::string line;
    char c = 0;
    while (::read(p.output, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

int End(Probe& p, bool kill)
{
    if (kill)
        ::kill(p.pid, SIGKILL);
    ::close(p.input);
    ::close(p.output);
    int status = 0;
    ::waitpid(p.pid, &status, 0);
    return status;
}

TEST(SingleInstance, OneCopyAtATimeAndAKilledCopyBlocksNothing)
{
    Probe first = StartProbe();
    ASSERT_EQ(Answer(first), "first");
    Probe second = StartProbe();
    EXPECT_EQ(Answer(second), "another");
    EXPECT_EQ(WEXITSTATUS(End(second, false)), 3);

    End(first, true); // killed while holding the lock
    Probe next = StartProbe();
    EXPECT_EQ(Answer(next), "first");
    End(next, false);
}

TEST(SingleInstance, CopiesStartedTogetherLeaveExactlyOne)
{
    std::vector<Probe> probes;
    for (int i = 0; i < 20; ++i)
        probes.push_back(StartProbe());
    int firsts = 0;
    for (Probe& p : probes)
        firsts += Answer(p) == "first";
    EXPECT_EQ(firsts, 1);
    for (Probe& p : probes)
        End(p, false);
}

} // namespace
