// The program's folder may have any name Linux allows: music and effects play from it, with
// a WinmmStandIn over SDL's dummy sound driver (a device that takes sound and discards it).

#include "M_Function.h"
#include "ScratchFolder.h"
#include "SoundBytes.h"
#include "WinmmStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace sound_bytes;

// Set before main, so before any sound thread can exist.
const bool g_driverChosen = ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

TEST(FolderNames, MusicAndEffectsPlayFromAnyFolderName)
{
    ASSERT_TRUE(g_driverChosen);
    const ScratchFolder scratch("kf-folder-names");
    std::atomic<std::uint64_t> now { 1'000'000 };
    platform::WinmmStandIn sound { [&now] { return now.load(); } };

    for (const char* name :
        { "plain", "with space", "ことのは札", "back\\slash", "a \"quoted\" name", "ends in \"",
            "\"", "x\" type sequencer alias \"y", "tab\tand\nline", "' $ & ; *" }) {
        SCOPED_TRACE(name);
        const fs::path folder = scratch.path() / name;
        fs::create_directories(folder / "data");
        WriteFile(folder / "data" / "bgm.mid", ChordSecond());
        WriteFile(folder / "data" / "pi002.wav", ToneWav(50));
        M_Function media(folder.string(), sound);

        media.PlayMidi(media.GetAppPath() + "data\\bgm.mid");
        char mode[16] = {};
        EXPECT_EQ(sound.mciSendStringA("status midifile mode", mode, 15, nullptr), 0U);
        EXPECT_STREQ(mode, "playing");
        EXPECT_EQ(media.PlaySoundFile(media.GetAppPath() + "data\\pi002.wav", 1), 1);
        media.PlayMidi("");
        now += 1000;
    }
    sound.Flush();
}

} // namespace
