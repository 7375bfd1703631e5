#include "M_Function.h"
#include "Audio.h"
#include "RecordingSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MFunctionTest : public ::testing::Test {
protected:
    RecordingSound sound;
    M_Function media { "/opt/game dir", sound };
};

TEST_F(MFunctionTest, PlayMidiStopsClosesOpensAndPlays)
{
    media.PlayMidi(media.GetAppPath() + "data\\bgm.mid");
    EXPECT_EQ(sound.mci,
        (std::vector<std::string> { "stop midifile ", "close midifile",
            "open \"/opt/game dir/data/bgm.mid\" type sequencer alias midifile",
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
        EXPECT_EQ(sound.wav.back(), "/opt/game dir/data/pi002.wav");
    }
}

TEST(GetAppPath, EndsWithExactlyOneSeparator)
{
    RecordingSound sound;
    for (const char* folder : { "/usr/share/games/kotonohafuda", "/home/a/ことのは札/" }) {
        const std::string path = M_Function(folder, sound).GetAppPath();
        ASSERT_GE(path.size(), 2U);
        EXPECT_EQ(path.back(), '/');
        EXPECT_NE(path[path.size() - 2], '/');
    }
}

// A backslash is an ordinary character of a folder's name here; only the data names of the
// program use it to separate folders.
TEST(GetAppPath, AFolderNamedWithABackslashIsKeptAsItIs)
{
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
        const std::filesystem::path folder(name);
        M_Function media(folder, sound);
        const std::string text(reinterpret_cast<const char*>(name));
        EXPECT_EQ(media.GetAppPath(), text + "/");
        EXPECT_EQ(
            media.NativePath(media.GetAppPath() + "data\\bgm.mid"), folder / "data" / "bgm.mid");
        media.PlaySoundFile(media.GetAppPath() + "data\\pi002.wav", 1);
        EXPECT_EQ(sound.wav.back(), text + "/data/pi002.wav");
    }
}

} // namespace
