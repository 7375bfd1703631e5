// Windows' own sound services as the game calls them: UTF-8 paths from folders of any name
// reach winmm whole, and its answers come back as the game reads them.
#include "ScratchFolder.h"
#include "SoundBytes.h"
#include "SoundServices.h"
#include "WideText_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return { text.begin(), text.end() };
}

TEST(SoundServices, TextGoesToWindowsAndBackWhole)
{
    EXPECT_EQ(platform::WideFromUtf8("ことのは 札"), L"ことのは 札");
    EXPECT_EQ(platform::WideFromUtf8("a\xff"), L"a\xfffd") << "not UTF-8";

    struct Case {
        unsigned length;
        const char* expected;
    };
    // "あい" is three bytes a character: a cut never splits one.
    for (const Case c : { Case { 16, "playあい" }, Case { 8, "playあ" }, Case { 10, "playあ" },
             Case { 5, "play" }, Case { 1, "" } }) {
        SCOPED_TRACE(c.length);
        char buffer[17];
        std::memset(buffer, 'x', sizeof buffer);
        platform::Utf8IntoBuffer(L"playあい", buffer, c.length);
        EXPECT_STREQ(buffer, c.expected);
    }
    char untouched[2] = { 'x', 'x' };
    platform::Utf8IntoBuffer(L"play", untouched, 0);
    EXPECT_EQ(untouched[0], 'x');
}

TEST(SoundServices, MusicAndEffectsAreFoundInAFolderOfAnyName)
{
    const ScratchFolder scratch("kf-winmm");
    const std::unique_ptr<platform::SoundServices> sound = platform::SystemSoundServices();
    for (const char* name : { "plain", "ことのは 札", "データ" }) {
        SCOPED_TRACE(name);
        const fs::path folder
            = scratch.path() / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name)));
        fs::create_directories(folder);
        sound_bytes::WriteFile(folder / "bgm.mid", sound_bytes::ChordSecond());

        // The sequencer may have no device to play on (wine without a sound server), but it
        // finds the file: only a missing one answers "file not found".
        const std::string open
            = "open \"" + Utf8(folder / "bgm.mid") + "\" type sequencer alias midifile";
        EXPECT_NE(sound->mciSendStringA(open.c_str(), nullptr, 0, nullptr),
            platform::MCIERR_FILE_NOT_FOUND);
        sound->mciSendStringA("close midifile", nullptr, 0, nullptr);
        const std::string missing
            = "open \"" + Utf8(folder / "none.mid") + "\" type sequencer alias midifile";
        EXPECT_EQ(sound->mciSendStringA(missing.c_str(), nullptr, 0, nullptr),
            platform::MCIERR_FILE_NOT_FOUND);
    }
    // With no music open the music check gets an error and no answer, and restarts nothing.
    char mode[16] = "x";
    EXPECT_NE(sound->mciSendStringA("status midifile mode", mode, 15, nullptr), 0U);
    EXPECT_STREQ(mode, "");
    EXPECT_EQ(sound->sndPlaySoundA(Utf8(scratch.path() / "none.wav").c_str(),
                  platform::SND_SYNC | platform::SND_NODEFAULT),
        0);
}

} // namespace
