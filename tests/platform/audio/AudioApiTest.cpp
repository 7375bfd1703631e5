// The two entry points as the game uses them, over SDL's dummy sound driver (a device that
// accepts sound and discards it), with the sound layer's clock moved by hand.

#include "Audio.h"
#include "AudioEngine.h"

#include "SoundFixtures.h"

#include <cstdlib>

#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

using namespace platform;
using namespace sound_fixtures;

namespace {

// These tests need a device that takes sound: SDL's dummy driver, whatever the
// environment says.
// Set before main, so before the sound thread can exist.
const bool g_driverChosen = ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

ManualClock g_clock;

class AudioApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_driverChosen);
        SetAudioClockForTesting([] { return g_clock(); });
        mciSendStringA("close midifile", nullptr, 0, nullptr);
        sndPlaySoundA(nullptr, 0);
    }

    // The check the game makes once a second: true when it would start the music again.
    static bool GameWouldRestart()
    {
        char buffer[16];
        const std::uint32_t result = mciSendStringA("status midifile mode", buffer, 15, nullptr);
        if (result == MCIERR_INVALID_DEVICE_NAME)
            return false;
        std::string mode(buffer, strnlen(buffer, 7));
        for (char& c : mode)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return mode == "STOPPED";
    }

    static std::string Status(const char* command)
    {
        char buffer[64];
        EXPECT_EQ(mciSendStringA(command, buffer, sizeof buffer, nullptr), 0u) << command;
        return buffer;
    }

    // Moves the clock on until the idle device has been closed, as long as the sound thread
    // needs to notice that nothing plays (bounded).
    static bool WaitForDeviceClosed()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            g_clock.now += audio_detail::kIdleCloseMs;
            FlushAudioForTesting();
            if (!AudioDeviceOpenForTesting())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond());
    const std::string tone = WriteFile(dir.path() / "se.wav", ToneWav(200));
};

TEST_F(AudioApiTest, TheGameLoopStartsTheMusicAgainAtItsEnd)
{
    // What the game sends before it opens the music.
    EXPECT_EQ(mciSendStringA("stop midifile ", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(mciSendStringA("close midifile", nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_FALSE(GameWouldRestart());

    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    ASSERT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
    ASSERT_EQ(mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
    EXPECT_EQ(Status("status midifile mode"), "playing");
    EXPECT_FALSE(GameWouldRestart());
    FlushAudioForTesting();
    EXPECT_TRUE(AudioDeviceOpenForTesting());
    EXPECT_EQ(Status("status midifile mode"), "playing") << "still within the sequence";

    g_clock.now += 1000 + 2000; // past the end, even allowing for the time the start took
    EXPECT_TRUE(GameWouldRestart());
    ASSERT_EQ(mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
    EXPECT_FALSE(GameWouldRestart());
    EXPECT_EQ(Status("status midifile mode"), "playing");
    FlushAudioForTesting();

    EXPECT_EQ(mciSendStringA("stop midifile ", nullptr, 0, nullptr), 0u);
    EXPECT_EQ(mciSendStringA("close midifile", nullptr, 0, nullptr), 0u);
    EXPECT_FALSE(GameWouldRestart());
    EXPECT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u) << "opens again after close";
}

TEST_F(AudioApiTest, TheAnswerIsCutToTheBufferAndAlwaysTerminated)
{
    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    ASSERT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
    struct Case {
        unsigned length;
        const char* expected;
    };
    const Case cases[] = { { 1, "" }, { 2, "s" }, { 4, "sto" }, { 7, "stoppe" }, { 8, "stopped" },
        { 15, "stopped" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[32];
        std::memset(buffer, 'X', sizeof buffer);
        ASSERT_EQ(mciSendStringA("status midifile mode", buffer, c.length, nullptr), 0u);
        EXPECT_STREQ(buffer, c.expected);
        for (std::size_t i = c.length; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 'X') << "written past the given length at " << i;
    }
    EXPECT_EQ(mciSendStringA("status midifile mode", nullptr, 0, nullptr), 0u);
    char untouched = 'X';
    EXPECT_EQ(mciSendStringA("status midifile mode", &untouched, 0, nullptr), 0u);
    EXPECT_EQ(untouched, 'X');

    char buffer[16] = "left over";
    EXPECT_EQ(mciSendStringA("bogus", buffer, 15, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_STREQ(buffer, "") << "an error leaves no stale answer";
    EXPECT_EQ(mciSendStringA(nullptr, buffer, 15, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
}

TEST_F(AudioApiTest, EffectsPlayOnlyUsableWaveFiles)
{
    std::filesystem::create_directories(dir.path() / "folder.wav");
    const char* unusable[]
        = { "missing.wav", "garbage.wav", "empty.wav", "folder.wav", "song.mid" };
    WriteFile(dir.path() / "garbage.wav", Text("RIFF\x04\x01\x02\x03 certainly not a sound"));
    WriteFile(dir.path() / "empty.wav", {});
    WriteFile(dir.path() / "song.mid", ChordSecond());
    for (const char* name : unusable) {
        for (unsigned flags :
            { SND_ASYNC | SND_NODEFAULT, SND_ASYNC | SND_NODEFAULT | SND_LOOP, SND_SYNC }) {
            SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags));
            EXPECT_EQ(sndPlaySoundA((dir.path() / name).string().c_str(), flags), 0);
        }
    }

    EXPECT_NE(sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT), 0);
    EXPECT_NE(sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT | SND_LOOP), 0);
    EXPECT_NE(sndPlaySoundA(nullptr, 0), 0);

    // Synchronous: returns once the 200 ms tone has played, not long after.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(100));
    EXPECT_LT(took, std::chrono::milliseconds(200 + 1500));
}

TEST_F(AudioApiTest, TheDeviceOpensOnFirstSoundAndClosesWhenIdle)
{
    ASSERT_TRUE(WaitForDeviceClosed());
    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    ASSERT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
    FlushAudioForTesting();
    EXPECT_FALSE(AudioDeviceOpenForTesting()) << "opening a sequence needs no device";

    // A looping effect keeps the device open however long it plays.
    ASSERT_NE(sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_LOOP), 0);
    FlushAudioForTesting();
    EXPECT_TRUE(AudioDeviceOpenForTesting());
    for (int i = 0; i < 3; ++i) {
        g_clock.now += 10 * audio_detail::kIdleCloseMs;
        FlushAudioForTesting();
    }
    EXPECT_TRUE(AudioDeviceOpenForTesting());

    // Once it is stopped the device closes after a while, and opens again for the music.
    sndPlaySoundA(nullptr, 0);
    EXPECT_TRUE(WaitForDeviceClosed());
    ASSERT_EQ(mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
    FlushAudioForTesting();
    EXPECT_TRUE(AudioDeviceOpenForTesting());
    g_clock.now += 10 * audio_detail::kIdleCloseMs;
    FlushAudioForTesting();
    EXPECT_TRUE(AudioDeviceOpenForTesting()) << "the sequence is still sounding";
    ASSERT_EQ(mciSendStringA("stop midifile", nullptr, 0, nullptr), 0u);
    EXPECT_TRUE(WaitForDeviceClosed());
}

TEST_F(AudioApiTest, TheSmallSoundFontIsTheOneLoaded)
{
    ASSERT_TRUE(std::filesystem::exists(audio_detail::kPreferredSoundFont))
        << "install the timgm6mb-soundfont package";
    ASSERT_NE(sndPlaySoundA(tone.c_str(), SND_ASYNC), 0);
    FlushAudioForTesting();
    EXPECT_EQ(AudioSoundFontsForTesting(), audio_detail::kPreferredSoundFont);
}

} // namespace
