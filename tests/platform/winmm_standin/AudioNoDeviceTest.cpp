// The sound layer on a machine without a sound device: this test runs with an SDL audio
// driver name that does not exist, so every attempt to open a device fails.

#include "AudioEngine.h"
#include "WinmmStandIn.h"

#include "SoundFixtures.h"

#include <cstdlib>

#include <chrono>

using namespace platform;
using namespace sound_fixtures;

namespace {

// No driver of this name exists, so no device can be opened.
// Set before main, so before any sound thread can exist.
const bool g_driverChosen = ::setenv("SDL_AUDIODRIVER", "kf-no-such-driver", 1) == 0;

TEST(AudioWithoutDevice, EverythingAnswersAndTheClockKeepsTime)
{
    ASSERT_TRUE(g_driverChosen);
    ManualClock clock;
    WinmmStandIn sound { [&clock] { return clock(); } };
    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond());
    const std::string tone = WriteFile(dir.path() / "se.wav", ToneWav(300));
    const auto mci = [&](const std::string& command, char* buffer = nullptr, unsigned length = 0) {
        return sound.mciSendStringA(command.c_str(), buffer, length, nullptr);
    };

    ASSERT_EQ(mci("open \"" + song + "\" type sequencer alias midifile"), 0u);
    ASSERT_EQ(mci("play midifile from 0"), 0u);
    sound.Flush();
    EXPECT_FALSE(sound.DeviceOpen());

    char mode[16];
    ASSERT_EQ(mci("status midifile mode", mode, 15), 0u);
    EXPECT_STREQ(mode, "playing") << "a silent sequence is still timed";
    clock.now += 999;
    ASSERT_EQ(mci("status midifile mode", mode, 15), 0u);
    EXPECT_STREQ(mode, "playing");
    clock.now += 1;
    ASSERT_EQ(mci("status midifile mode", mode, 15), 0u);
    EXPECT_STREQ(mode, "stopped");
    ASSERT_EQ(mci("play midifile from 0"), 0u);
    ASSERT_EQ(mci("status midifile mode", mode, 15), 0u);
    EXPECT_STREQ(mode, "playing");

    // A synchronous effect returns at once, and effects report that nothing was heard.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sound.sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT), 0);
    EXPECT_EQ(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_LOOP), 0);

    // Trying again later is just as quiet.
    clock.now += 2 * standin::kDeviceRetryMs;
    EXPECT_EQ(sound.sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
    sound.Flush();
    EXPECT_FALSE(sound.DeviceOpen());
    EXPECT_EQ(mci("close midifile"), 0u);
}

} // namespace
