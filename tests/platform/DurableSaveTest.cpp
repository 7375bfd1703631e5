// Saves by whole processes, on the real disk: savers that race into one folder, and a saver
// killed at a random moment, again and again. The file is always one whole save.

#include "AppDir.h"
#include "DurableFile.h"
#include "Process.h"
#include "SaveContent.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path kSaver = platform::ExecutableDirectory() / KF_SAVER;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

class DurableSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder named as players name theirs.
        folder = temp.path() / fs::path(u8"ことのは 札");
        fs::create_directory(folder);
        file = folder / "score.dat";
        std::ofstream(file, std::ios::binary) << SaveContent('o', 0);
    }

    ScratchFolder temp { "kf-durable" };
    fs::path folder;
    fs::path file;
};

TEST_F(DurableSave, TwoSaversRacingIntoOneFolderNeverTearTheFile)
{
    constexpr int kSaves = 100;
    Process a(kSaver, { file, "A", std::to_string(kSaves) });
    Process b(kSaver, { file, "B", std::to_string(kSaves) });
    // While they race, every look at the file finds one whole save.
    int looks = 0;
    int busy = 0;
    while (!a.Ended() || !b.Ended()) {
        std::ifstream in(file, std::ios::binary);
        // Windows may refuse to open a file at the moment it is being replaced.
        if (!in) {
            ++busy;
            continue;
        }
        const std::string bytes { std::istreambuf_iterator<char>(in), {} };
        ASSERT_TRUE(WholeSave(bytes))
            << "look " << looks << " found " << bytes.size() << " bytes: " << bytes.substr(0, 16);
        ++looks;
    }
    RecordProperty("busy", busy);
    RecordProperty("looks", looks);
    EXPECT_EQ(a.Wait(), 0) << "every save of A went through";
    EXPECT_EQ(b.Wait(), 0) << "every save of B went through";
    const auto last = WholeSave(ReadAll(file));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->second, static_cast<unsigned>(kSaves)) << "the last save of one of them";
    EXPECT_FALSE(fs::exists(platform::SavingFile(file))) << "no new file is left behind";
}

TEST_F(DurableSave, ASaverKilledAtAnyMomentLeavesTheOldFileOrANewOneWhole)
{
    constexpr int kKills = 40;
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> delayUs(0, 20'000);
    const fs::path marker = temp.path() / "saving";
    int leftBehind = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        fs::remove(marker);
        {
            Process saver(kSaver, { file, "K", "0", marker });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(fs::exists(marker)) << "saver " << kill << " did not start";
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            saver.Kill();
            EXPECT_EQ(saver.Wait(), -1) << "saver " << kill << " ended before it was killed";
        }
        const std::string bytes = ReadAll(file);
        ASSERT_TRUE(WholeSave(bytes)) << "after kill " << kill << ": " << bytes.size() << " bytes";
        leftBehind += fs::exists(platform::SavingFile(file));
        platform::ClearLeftoverSave(file);
        ASSERT_FALSE(fs::exists(platform::SavingFile(file))) << "the leftover is cleared away";
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename(), "score.dat") << "nothing else in the folder";
    }
    RecordProperty("kills_mid_write", leftBehind);
}

} // namespace
