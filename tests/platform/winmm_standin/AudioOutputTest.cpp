// Real sound: SDL's disk driver writes what the device would play into a file
// (SDL_AUDIODRIVER=disk), 16-bit stereo at 44.1 kHz as the layer opens it. The tests look
// for sound in that file, waiting for the audio thread in a bounded polling loop.

#include "AudioEngine.h"
#include "WinmmStandIn.h"

#include "SoundFixtures.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace platform;
using namespace sound_fixtures;

namespace {

// The disk driver writes the sound to the file named by SDL_DISKAUDIOFILE.
// Set before main, so before any sound thread can exist.
const bool g_driverChosen = ::setenv("SDL_AUDIODRIVER", "disk", 1) == 0;

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_driverChosen);
        // The driver takes the file name when the device opens, which this test's sound
        // system has not done yet.
        ASSERT_FALSE(sound.DeviceOpen());
        output = (dir.path() / "device.raw").string();
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }

    // The loudest sample the device has been given so far.
    int Loudest() const
    {
        std::ifstream in(output, std::ios::binary);
        int loudest = 0;
        char pair[2];
        while (in.read(pair, 2)) {
            const auto low = static_cast<unsigned char>(pair[0]);
            const auto high = static_cast<unsigned char>(pair[1]);
            const auto sample
                = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        return loudest;
    }

    // Polls the file until it holds sound louder than threshold (bounded).
    bool BecomesAudible(int threshold) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Loudest() > threshold)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    ScratchFolder dir { "kf-audio" };
    std::string output;
    ManualClock clock;
    WinmmStandIn sound { [this] { return clock(); } };
};

TEST_F(AudioOutputTest, ASequenceIsHeard)
{
    ASSERT_TRUE(std::filesystem::exists(standin::kPreferredSoundFont))
        << "install the timgm6mb-soundfont package";
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond());
    const std::string open = "open \"" + song + "\" type sequencer alias midifile";
    ASSERT_EQ(sound.mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
    ASSERT_EQ(sound.mciSendStringA("play midifile from 0", nullptr, 0, nullptr), 0u);
    sound.Flush();
    ASSERT_TRUE(sound.DeviceOpen());
    EXPECT_TRUE(BecomesAudible(1000)) << "loudest sample " << Loudest();
    EXPECT_EQ(sound.mciSendStringA("close midifile", nullptr, 0, nullptr), 0u);
}

TEST_F(AudioOutputTest, AnEffectIsHeard)
{
    const std::string tone = WriteFile(dir.path() / "se.wav", ToneWav(300));
    ASSERT_NE(sound.sndPlaySoundA(tone.c_str(), SND_ASYNC | SND_NODEFAULT), 0);
    sound.Flush();
    ASSERT_TRUE(sound.DeviceOpen());
    // The tone peaks at 12000; the mixer passes it on at full volume.
    EXPECT_TRUE(BecomesAudible(8000)) << "loudest sample " << Loudest();
}

} // namespace
