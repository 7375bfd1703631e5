// The score file when the program is killed while saving: killsave_writer saves best scores in
// a tight loop and is killed with SIGKILL at a random moment, again and again. After every kill
// the file must be whole: the one from before, or one that the writer saved, byte for byte.
//
// Each kill takes a fresh writer, started at its own step, so that the scores on disk tell
// which writer saved them. A kill that lands between making the new file and renaming it over
// the old one leaves that new file behind; it must hold (the start of) the save in progress.
//
// KF_KILLSAVE_KILLS sets the number of kills (300 unless told, at most 20000), and
// KF_KILLSAVE_SEED the seed of the random delays (printed with the figures).

#include "GameState.h"
#include "HighScores.h"
#include "KillSaveSequence.h"
#include "ScoreFileOnDisk.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr unsigned kDefaultKills = 300;
constexpr int kMaxDelayUs = 20'000;
constexpr int kStartTimeoutMs = 30'000;

unsigned long EnvNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::stoul(text) : fallback;
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A running killsave_writer.
class Writer {
public:
    Writer(const fs::path& file, std::uint32_t firstStep)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string program = KF_KILLSAVE_WRITER;
        std::string fileArg = file.string();
        std::string stepArg = std::to_string(firstStep);
        char* argv[] = { program.data(), fileArg.data(), stepArg.data(), nullptr };
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ready_ = fds[0];
    }
    ~Writer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (ready_ >= 0)
            ::close(ready_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Waits for the byte the writer sends just before its first save.
    bool WaitUntilSaving()
    {
        if (pid_ <= 0)
            return false;
        pollfd fd { ready_, POLLIN, 0 };
        char byte = 0;
        return ::poll(&fd, 1, kStartTimeoutMs) == 1 && ::read(ready_, &byte, 1) == 1;
    }

    // Kills it; returns whether it was still saving (and so died of the kill).
    bool Kill()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
};

// What a kill left behind.
struct Figures {
    unsigned kills = 0;
    unsigned midWrite = 0; // kills that left a new file unrenamed
    unsigned leftEmpty = 0; // ... holding nothing yet
    unsigned leftPartial = 0; // ... holding part of the save
    unsigned leftWhole = 0; // ... holding the whole save, not yet renamed
    unsigned untouched = 0; // kills before the writer's first save was in place
    std::uint64_t saves = 0; // saves in place, over all writers
};

std::set<std::string> LeftoverNames(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "score.dat")
            names.insert(name);
    }
    return names;
}

// The names a save writes its new file under.
bool IsTempName(const std::string& name)
{
    return platform::IsSavingFileName(name, "score.dat");
}

TEST(KillDuringSave, TheFileIsAlwaysTheOldOneOrASavedOneWhole)
{
    const auto kills = static_cast<unsigned>(EnvNumber("KF_KILLSAVE_KILLS", kDefaultKills));
    ASSERT_GE(kills, 1u);
    ASSERT_LE(kills, kKillSaveMaxWriters - 1);
    const auto seed
        = static_cast<std::uint32_t>(EnvNumber("KF_KILLSAVE_SEED", std::random_device {}()));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);
    SCOPED_TRACE("KF_KILLSAVE_SEED=" + std::to_string(seed));

    ScratchFolder dir("kf-killsave");
    const fs::path file = dir.path() / "score.dat";
    GameState state;
    state.BestScore = KillSaveScores(0);
    ASSERT_EQ(SaveHighScores(state, app::ScoreFileOnDisk(file)), std::nullopt);

    Figures figures;
    std::uint32_t onDisk = 0; // the step whose scores the file holds
    std::set<std::string> leftovers;
    const auto started = std::chrono::steady_clock::now();
    for (unsigned kill = 1; kill <= kills; ++kill) {
        const std::uint32_t first = kill * kKillSaveStepsPerWriter;
        {
            Writer writer(file, first);
            ASSERT_TRUE(writer.WaitUntilSaving()) << "writer " << kill << " did not start";
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            ASSERT_TRUE(writer.Kill()) << "writer " << kill << " ended before it was killed";
        }
        ++figures.kills;

        // The file: whole, and the old one or one of this writer's.
        const std::string bytes = ReadAll(file);
        const std::optional<Scores> scores = ParseScoreFile(bytes);
        ASSERT_TRUE(scores) << "after kill " << kill << " the file is damaged: " << bytes;
        const auto step = static_cast<std::uint32_t>((*scores)[0]);
        ASSERT_EQ(*scores, KillSaveScores(step)) << "after kill " << kill;
        ASSERT_EQ(bytes, FormatScoreFile(*scores)) << "after kill " << kill;
        ASSERT_TRUE(step == onDisk || (step >= first && step < first + kKillSaveStepsPerWriter))
            << "after kill " << kill << " the file holds step " << step << ", not " << onDisk
            << " nor one of " << first << " on";
        // A new file left behind holds the start of the save that was under way.
        const std::uint32_t underWay = step == onDisk ? first : step + 1;
        if (step == onDisk)
            ++figures.untouched;
        else
            figures.saves += step - first + 1;
        onDisk = step;
        const std::set<std::string> now = LeftoverNames(dir.path());
        std::vector<std::string> fresh;
        for (const std::string& name : now) {
            ASSERT_TRUE(IsTempName(name)) << "unexpected file " << name;
            if (!leftovers.contains(name))
                fresh.push_back(name);
        }
        ASSERT_LE(fresh.size(), 1u) << "after kill " << kill;
        ASSERT_EQ(now.size(), leftovers.size() + fresh.size()) << "a left-behind file went away";
        if (!fresh.empty()) {
            ++figures.midWrite;
            const std::string partial = ReadAll(dir.path() / fresh[0]);
            const std::string whole = FormatScoreFile(KillSaveScores(underWay));
            ASSERT_EQ(partial, whole.substr(0, partial.size()))
                << "after kill " << kill << " the file left behind is not the save under way";
            if (partial.empty())
                ++figures.leftEmpty;
            else if (partial.size() < whole.size())
                ++figures.leftPartial;
            else
                ++figures.leftWhole;
        }

        // The next start reads the file as it is and clears away what killed saves left.
        state.BestScore = { -1, -1, -1 };
        ASSERT_EQ(LoadHighScores(state, app::ScoreFileOnDisk(file)), std::nullopt)
            << "after kill " << kill;
        ASSERT_EQ(state.BestScore, *scores) << "after kill " << kill;
        leftovers = LeftoverNames(dir.path());
        ASSERT_TRUE(leftovers.empty())
            << "after kill " << kill << " the start-up left " << *leftovers.begin();
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);

    std::cout << "kills " << figures.kills << ", landed mid-write " << figures.midWrite
              << " (new file left empty " << figures.leftEmpty << ", partly written "
              << figures.leftPartial << ", whole but not renamed " << figures.leftWhole
              << "), before the first save was in place " << figures.untouched
              << "; saves in place " << figures.saves << "; files left behind " << leftovers.size()
              << "; " << seconds.count() << " s; KF_KILLSAVE_SEED=" << seed << std::endl;
    RecordProperty("kills", static_cast<int>(figures.kills));
    RecordProperty("landed_mid_write", static_cast<int>(figures.midWrite));
    RecordProperty("files_left_behind", static_cast<int>(leftovers.size()));
    // Enough kills reach the moments between making the new file and renaming it, or the test
    // would not be trying what it is meant to.
    if (kills >= 100) {
        EXPECT_GT(figures.midWrite, 0u);
        EXPECT_GT(figures.saves, 0u);
    }
}

} // namespace
