#include "M_Function.h"
#include "RecordingSound.h"
#include "SoundServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// A POSIX path as the system writes it: "/opt/a" stays; on Windows it is "C:\opt\a".
std::string Native(std::string path)
{
    if (kSeparator == '/')
        return path;
    std::replace(path.begin(), path.end(), '/', kSeparator);
    return "C:" + path;
}

class MFunctionTest : public ::testing::Test {
protected:
    RecordingSound sound;
    M_Function media { Native("/opt/game dir"), sound };
};

TEST_F(MFunctionTest, PlayMidiStopsClosesOpensAndPlays)
{
    media.PlayMidi(media.GetAppPath() + "data\\bgm.mid");
    EXPECT_EQ(sound.mci,
        (std::vector<std::string> { "stop midifile ", "close midifile",
            "open \"" + Native("/opt/game dir/data/bgm.mid") + "\" type sequencer alias midifile",
            "play midifile from 0" }));
    sound.Clear();
    media.PlayMidi("");
    EXPECT_EQ(sound.mci, (std::vector<std::string> { "stop midifile ", "close midifile" }));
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
        sound.Clear();
        sound.statusResult = c.result;
        sound.statusAnswer = c.answer;
        media.CheckMidiLoop();
        ASSERT_FALSE(sound.mci.empty());
        EXPECT_EQ(sound.mci.front(), "status midifile mode");
        EXPECT_EQ(sound.lengths.front(), 15U);
        const std::vector<std::string> expected = c.restarts
            ? std::vector<std::string> { "status midifile mode", "play midifile from 0" }
            : std::vector<std::string> { "status midifile mode" };
        EXPECT_EQ(sound.mci, expected) << c.answer << " / " << c.result;
    }
}

TEST_F(MFunctionTest, PlaySoundFileChoosesFlagsByMode)
{
    const struct {
        std::int16_t mode;
        unsigned flags;
    } cases[] = { { 0, 11 }, { 1, 3 }, { 7, 3 }, { -1, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(media.PlaySoundFile(media.GetAppPath() + "data\\pi002.wav", c.mode), 1);
        EXPECT_EQ(sound.flags.back(), c.flags) << "mode " << c.mode;
        EXPECT_EQ(sound.wav.back(), Native("/opt/game dir/data/pi002.wav"));
    }
}

TEST(GetAppPath, EndsWithExactlyOneSeparator)
{
    RecordingSound sound;
    for (const char* folder : { "/usr/share/games/kotonohafuda", "/home/a/ことのは札/" }) {
        const std::string path = M_Function(Native(folder), sound).GetAppPath();
        ASSERT_GE(path.size(), 2U);
        EXPECT_EQ(path.back(), kSeparator);
        EXPECT_NE(path[path.size() - 2], kSeparator);
    }
}

// A backslash is an ordinary character of a folder's name on POSIX; only the data names of the
// program use it to separate folders.
TEST(GetAppPath, AFolderNamedWithABackslashIsKeptAsItIs)
{
    if (kSeparator == '\\')
        GTEST_SKIP() << "on Windows a backslash separates folders";
    RecordingSound sound;
    M_Function media("/home/player/games\\kana", sound);
    EXPECT_EQ(media.NativePath(media.GetAppPath() + "data\\score.dat"),
        "/home/player/games\\kana/data/score.dat");
    media.PlayMidi(media.GetAppPath() + "data\\bgm.mid");
    EXPECT_EQ(sound.mci.at(2),
        "open \"/home/player/games\\kana/data/bgm.mid\" type sequencer alias midifile");
    media.PlaySoundFile(media.GetAppPath() + "data\\pi003.wav", 1);
    EXPECT_EQ(sound.wav.back(), "/home/player/games\\kana/data/pi003.wav");
}

// The files are found from the folder's path; the sound services get the path as text.
TEST(GetAppPath, AFolderOfAnyNameIsJoinedAsAPath)
{
    RecordingSound sound;
    for (const char8_t* name : { u8"/home/山田/ことのは 札", u8"/srv/games/かな and space" }) {
        const std::string text = Native(reinterpret_cast<const char*>(name));
        const std::filesystem::path folder(std::u8string(text.begin(), text.end()));
        M_Function media(folder, sound);
        EXPECT_EQ(media.GetAppPath(), text + kSeparator);
        EXPECT_EQ(
            media.NativePath(media.GetAppPath() + "data\\bgm.mid"), folder / "data" / "bgm.mid");
        media.PlaySoundFile(media.GetAppPath() + "data\\pi002.wav", 1);
        EXPECT_EQ(sound.wav.back(), text + kSeparator + "data" + kSeparator + "pi002.wav");
    }
}

} // namespace
