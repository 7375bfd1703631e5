#include "M_Function.h"
#include "Audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Recorded {
    std::vector<std::string> commands;
    std::vector<unsigned> lengths;
    std::string statusAnswer = "playing";
    std::uint32_t statusResult = 0;
    std::string soundPath;
    unsigned soundFlags = 99;
};
Recorded g_rec;

std::uint32_t RecordMci(const char* command, char* buffer, unsigned length, void*)
{
    g_rec.commands.emplace_back(command);
    g_rec.lengths.push_back(length);
    if (std::string(command) == "status midifile mode" && g_rec.statusResult == 0) {
        std::strncpy(buffer, g_rec.statusAnswer.c_str(), length);
        buffer[length] = '\0';
    }
    return std::string(command).starts_with("status") ? g_rec.statusResult : 0;
}

int RecordSound(const char* path, unsigned flags)
{
    g_rec.soundPath = path;
    g_rec.soundFlags = flags;
    return 1;
}

class MFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_rec = {};
        M_Function::SetServices({ &RecordMci, &RecordSound });
    }
    void TearDown() override { M_Function::SetServices(M_Function::DefaultServices()); }
};

TEST_F(MFunctionTest, PlayMidiStopsClosesOpensAndPlays)
{
    M_Function::PlayMidi("/opt/game dir/data\\bgm.mid");
    EXPECT_EQ(g_rec.commands,
        (std::vector<std::string> { "stop midifile ", "close midifile",
            "open \"/opt/game dir/data/bgm.mid\" type sequencer alias midifile",
            "play midifile from 0" }));
    g_rec.commands.clear();
    M_Function::PlayMidi("");
    EXPECT_EQ(g_rec.commands, (std::vector<std::string> { "stop midifile ", "close midifile" }));
}

TEST_F(MFunctionTest, CheckMidiLoopRestartsOnlyAStoppedTune)
{
    const struct {
        std::uint32_t result;
        const char* answer;
        bool restarts;
    } cases[] = {
        { 0, "stopped", true },
        { 0, "STOPPED", true },
        { 0, "Stopped and more", true },
        { 0, "playing", false },
        { 0, "stop", false },
        { 0, "", false },
        { platform::MCIERR_INVALID_DEVICE_NAME, "stopped", false },
    };
    for (const auto& c : cases) {
        g_rec.commands.clear();
        g_rec.statusResult = c.result;
        g_rec.statusAnswer = c.answer;
        M_Function::CheckMidiLoop();
        ASSERT_FALSE(g_rec.commands.empty());
        EXPECT_EQ(g_rec.commands.front(), "status midifile mode");
        EXPECT_EQ(g_rec.lengths.front(), 15U);
        const std::vector<std::string> expected = c.restarts
            ? std::vector<std::string> { "status midifile mode", "play midifile from 0" }
            : std::vector<std::string> { "status midifile mode" };
        EXPECT_EQ(g_rec.commands, expected) << c.answer << " / " << c.result;
    }
}

TEST_F(MFunctionTest, PlaySoundFileChoosesFlagsByMode)
{
    const struct {
        std::int16_t mode;
        unsigned flags;
    } cases[] = { { 0, 11 }, { 1, 3 }, { 7, 3 }, { -1, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(M_Function::PlaySoundFile("/g/data\\pi002.wav", c.mode), 1);
        EXPECT_EQ(g_rec.soundFlags, c.flags) << "mode " << c.mode;
        EXPECT_EQ(g_rec.soundPath, "/g/data/pi002.wav");
    }
}

TEST(GetAppPath, EndsWithExactlyOneSeparator)
{
    const std::string path = M_Function::GetAppPath();
    ASSERT_GE(path.size(), 2U);
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(path[path.size() - 2], '/');
    EXPECT_EQ(path.front(), '/');
}

} // namespace
