// The sound layer on a machine without a sound device: this test runs with an SDL audio
// driver name that does not exist, so every attempt to open a device fails.

#include "Audio.h"
#include "AudioEngine.h"

#include "SoundFixtures.h"

#include <cstdlib>

#include <chrono>

using namespace platform;
using namespace sound_fixtures;

namespace {

// No driver of this name exists, so no device can be opened.
// Set before main, so before the sound thread can exist.
const bool g_driverChosen = ::setenv("SDL_AUDIODRIVER", "kf-no-such-driver", 1) == 0;

ManualClock g_clock;

TEST(AudioWithoutDevice, EverythingAnswersAndTheClockKeepsTime)
{
    ASSERT_TRUE(g_driverChosen);
    SetAudioClockForTesting([] { return g_clock(); });
    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond());
    const std::string tone = WriteFile(dir.path() / "se.wav", ToneWav(300));

    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    ASSERT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
    ASSERT_EQ(mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
    FlushAudioForTesting();
    EXPECT_FALSE(AudioDeviceOpenForTesting());

    char mode[16];
    ASSERT_EQ(mciSendStringA("status midifile mode", mode, 15, nullptr), 0u);
    EXPECT_STREQ(mode, "playing") << "a silent sequence is still timed";
    g_clock.now += 999;
    ASSERT_EQ(mciSendStringA("status midifile mode", mode, 15, nullptr), 0u);
    EXPECT_STREQ(mode, "playing");
    g_clock.now += 1;
    ASSERT_EQ(mciSendStringA("status midifile mode", mode, 15, nullptr), 0u);
    EXPECT_STREQ(mode, "stopped");
    ASSERT_EQ(mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
    ASSERT_EQ(mciSendStringA("status midifile mode", mode, 15, nullptr), 0u);
    EXPECT_STREQ(mode, "playing");

    // A synchronous effect returns at once, and effects report that nothing was heard.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT), 0);
    EXPECT_EQ(sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_LOOP), 0);

    // Trying again later is just as quiet.
    g_clock.now += 2 * audio_detail::kDeviceRetryMs;
    EXPECT_EQ(sndPlaySoundA(tone.c_str(), SND_SYNC), 0);
    FlushAudioForTesting();
    EXPECT_FALSE(AudioDeviceOpenForTesting());
    EXPECT_EQ(mciSendStringA("close midifile", nullptr, 0, nullptr), 0u);
}

} // namespace
