// A WinmmStandIn as the game uses it, over SDL's dummy sound driver (a device that accepts
// sound and discards it), with its clock moved by hand.

#include "AudioEngine.h"
#include "WinmmStandIn.h"

#include "SoundFixtures.h"

#include <cstdlib>

#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

using namespace platform;
using namespace sound_fixtures;

namespace {

// These tests need a device that takes sound: SDL's dummy driver, whatever the
// environment says.
// Set before main, so before any sound thread can exist.
const bool g_driverChosen = ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

class AudioApiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(g_driverChosen); }

    std::uint32_t Mci(const std::string& command, char* buffer = nullptr, unsigned length = 0)
    {
        return sound.mciSendStringA(command.c_str(), buffer, length, nullptr);
    }

    // The check the game makes once a second: true when it would start the music again.
    bool GameWouldRestart()
    {
        char buffer[16];
        if (Mci("status midifile mode", buffer, 15) == MCIERR_INVALID_DEVICE_NAME)
            return false;
        std::string mode(buffer, strnlen(buffer, 7));
        for (char& c : mode)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return mode == "STOPPED";
    }

    std::string Mode()
    {
        char buffer[64];
        EXPECT_EQ(Mci("status midifile mode", buffer, sizeof buffer), 0u);
        return buffer;
    }

    // Moves the clock on until the idle device has been closed, as long as the sound thread
    // needs to notice that nothing plays (bounded).
    bool WaitForDeviceClosed()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            clock.now += standin::kIdleCloseMs;
            sound.Flush();
            if (!sound.DeviceOpen())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond());
    const std::string tone = WriteFile(dir.path() / "se.wav", ToneWav(200));
    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    ManualClock clock;
    WinmmStandIn sound { [this] { return clock(); } };
};

TEST_F(AudioApiTest, TheGameLoopStartsTheMusicAgainAtItsEnd)
{
    // What the game sends before it opens the music.
    EXPECT_EQ(Mci("stop midifile "), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(Mci("close midifile"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_FALSE(GameWouldRestart());

    ASSERT_EQ(Mci(open), 0u);
    ASSERT_EQ(Mci("play midifile from 0"), 0u);
    EXPECT_EQ(Mode(), "playing");
    EXPECT_FALSE(GameWouldRestart());
    sound.Flush();
    EXPECT_TRUE(sound.DeviceOpen());
    EXPECT_EQ(Mode(), "playing") << "still within the sequence";

    clock.now += 1000 + 2000; // past the end, even allowing for the time the start took
    EXPECT_TRUE(GameWouldRestart());
    ASSERT_EQ(Mci("play midifile from 0"), 0u);
    EXPECT_FALSE(GameWouldRestart());
    EXPECT_EQ(Mode(), "playing");
    sound.Flush();

    EXPECT_EQ(Mci("stop midifile "), 0u);
    EXPECT_EQ(Mci("close midifile"), 0u);
    EXPECT_FALSE(GameWouldRestart());
    EXPECT_EQ(Mci(open), 0u) << "opens again after close";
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
            EXPECT_EQ(sound.sndPlaySoundA((dir.path() / name).string().c_str(), flags), 0);
        }
    }

    EXPECT_NE(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT), 0);
    EXPECT_NE(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT | SND_LOOP), 0);
    EXPECT_NE(sound.sndPlaySoundA(nullptr, 0), 0);

    // Synchronous: returns once the 200 ms tone has played, not long after.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(sound.sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(100));
    EXPECT_LT(took, std::chrono::milliseconds(200 + 1500));
}

TEST_F(AudioApiTest, TheDeviceOpensOnFirstSoundAndClosesWhenIdle)
{
    ASSERT_EQ(Mci(open), 0u);
    sound.Flush();
    EXPECT_FALSE(sound.DeviceOpen()) << "opening a sequence needs no device";

    // A looping effect keeps the device open however long it plays.
    ASSERT_NE(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_LOOP), 0);
    sound.Flush();
    EXPECT_TRUE(sound.DeviceOpen());
    for (int i = 0; i < 3; ++i) {
        clock.now += 10 * standin::kIdleCloseMs;
        sound.Flush();
    }
    EXPECT_TRUE(sound.DeviceOpen());

    // Once it is stopped the device closes after a while, and opens again for the music.
    sound.sndPlaySoundA(nullptr, 0);
    EXPECT_TRUE(WaitForDeviceClosed());
    ASSERT_EQ(Mci("play midifile from 0"), 0u);
    sound.Flush();
    EXPECT_TRUE(sound.DeviceOpen());
    clock.now += 10 * standin::kIdleCloseMs;
    sound.Flush();
    EXPECT_TRUE(sound.DeviceOpen()) << "the sequence is still sounding";
    ASSERT_EQ(Mci("stop midifile"), 0u);
    EXPECT_TRUE(WaitForDeviceClosed());
}

TEST_F(AudioApiTest, TheSmallSoundFontIsTheOneLoaded)
{
    ASSERT_TRUE(std::filesystem::exists(standin::kPreferredSoundFont))
        << "install the timgm6mb-soundfont package";
    EXPECT_EQ(sound.SoundFonts(), "") << "nothing is loaded before the device opens";
    ASSERT_NE(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC), 0);
    sound.Flush();
    EXPECT_EQ(sound.SoundFonts(), standin::kPreferredSoundFont);
}

TEST(WinmmStandIns, OneTakesOverTheDeviceWhenTheLastIsGone)
{
    ASSERT_TRUE(g_driverChosen);
    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond());
    const std::string tone = WriteFile(dir.path() / "se.wav", ToneWav(200));
    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Left with the music and a looping effect sounding: the destructor must still end
        // the thread and close the device for the next system.
        std::optional<WinmmStandIn> sound;
        sound.emplace();
        EXPECT_FALSE(sound->DeviceOpen());
        ASSERT_EQ(sound->mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
        ASSERT_EQ(sound->mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
        EXPECT_NE(sound->sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
        ASSERT_NE(sound->sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_LOOP), 0);
        sound->Flush();
        EXPECT_TRUE(sound->DeviceOpen());
        sound.reset();
    }
}

} // namespace
