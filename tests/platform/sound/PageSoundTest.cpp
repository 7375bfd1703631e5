// The page's sound services over an engine that records what it is asked: the site's URL of
// each data name, the effects, and the engine's calls for the command strings. What the
// commands answer is the device's, tested over the one model (MciDeviceTest.cpp).

#include "PageSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// What the engine was asked, and what it answers. The tune plays from playMusicFromStart
// until the test says it has ended; `silent` is a page with no audio output.
struct EngineLog {
    std::vector<std::string> calls;
    bool musicPlaying = false;
    bool silent = false;
};

class RecordingAudio final : public PageAudio {
public:
    explicit RecordingAudio(EngineLog& log)
        : log_(log)
    { }
    bool PlayEffect(const std::string& url, bool loop) override
    {
        log_.calls.push_back("playEffect " + url + (loop ? " loop" : ""));
        return !log_.silent;
    }
    void StopEffect() override { log_.calls.push_back("stopEffect"); }
    bool OpenMusic(const std::string& url) override
    {
        log_.calls.push_back("openMusic " + url);
        log_.musicPlaying = false;
        return !log_.silent;
    }
    void PlayMusicFromStart() override
    {
        log_.calls.push_back("playMusicFromStart");
        log_.musicPlaying = !log_.silent;
    }
    void StopMusic() override
    {
        log_.calls.push_back("stopMusic");
        log_.musicPlaying = false;
    }
    void CloseMusic() override
    {
        log_.calls.push_back("closeMusic");
        log_.musicPlaying = false;
    }
    bool MusicPlaying() override { return log_.musicPlaying; }

private:
    EngineLog& log_;
};

class PageSoundTest : public ::testing::Test {
protected:
    // The error number and the answer, as the game reads them.
    std::pair<std::uint32_t, std::string> Send(const std::string& command)
    {
        char buffer[260] = "left over";
        const std::uint32_t error = sound.mciSendStringA(command.c_str(), buffer, 260, nullptr);
        return { error, buffer };
    }
    std::vector<std::string> TakeCalls() { return std::exchange(log.calls, {}); }

    EngineLog log;
    PageSound sound { std::make_unique<RecordingAudio>(log) };
};

TEST(PageUrl, ADataNameIsAFileOfTheSiteItself)
{
    struct Case {
        const char* name;
        const char* url;
    };
    const Case cases[] = {
        // The names the game plays, however the program's folder was put before them.
        { "data\\pi002.wav", "data/pi002.wav" },
        { "/data\\pi003.wav", "data/pi003.wav" },
        { "./data/pi002.wav", "data/pi002.wav" },
        { "data//.\\pi002.wav", "data/pi002.wav" },
        // The tune is the one rendered from the MIDI file; only a last ".mid" is one.
        { "data\\bgm.mid", "data/bgm.mp3" },
        { "/data/BGM.MID", "data/BGM.mp3" },
        { "data.mid/bgm.midi", "data.mid/bgm.midi" },
        { "data/.mid", "data/.mid" },
        // Nothing in a name leaves the site or reads as a query or a fragment.
        { "//elsewhere.example/x.wav", "elsewhere.example/x.wav" },
        { "https://elsewhere.example/x.wav", "https%3A/elsewhere.example/x.wav" },
        { "data\\my tune #1?.wav", "data/my%20tune%20%231%3F.wav" },
        { "data/100%.wav", "data/100%25.wav" },
        { "data/\xE6\x9B\xB2.mid", "data/%E6%9B%B2.mp3" },
        { "../x.wav", "../x.wav" },
        { "", "" },
        { "/./", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageUrl(c.name), c.url) << c.name;
}

TEST_F(PageSoundTest, EffectsPlayInTheBackgroundWhateverTheFlags)
{
    struct Case {
        const char* path;
        unsigned flags;
        const char* call; // nullptr: the engine is not asked
        int result;
    };
    const Case cases[] = {
        { "data\\pi002.wav", SND_ASYNC | SND_NODEFAULT, "playEffect data/pi002.wav", 1 },
        { "data\\pi003.wav", SND_ASYNC | SND_LOOP, "playEffect data/pi003.wav loop", 1 },
        { "data\\pi003.wav", SND_LOOP, "playEffect data/pi003.wav loop", 1 },
        // A page that waited would stop itself: it returns at once.
        { "data\\pi002.wav", SND_SYNC, "playEffect data/pi002.wav", 1 },
        { nullptr, SND_ASYNC, "stopEffect", 1 },
        { "", SND_ASYNC, nullptr, 0 },
        { "/", SND_SYNC, nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        EXPECT_EQ(sound.sndPlaySoundA(c.path, c.flags), c.result);
        const std::vector<std::string> calls = TakeCalls();
        if (c.call == nullptr)
            EXPECT_TRUE(calls.empty());
        else
            EXPECT_EQ(calls, std::vector<std::string> { c.call });
    }
}

TEST_F(PageSoundTest, TheGamesMusicLoopsAsOnTheDesktop)
{
    // As the game starts a stage: stop and close answer that nothing is open.
    EXPECT_EQ(Send("stop midifile ").first, MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(Send("close midifile").first, MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(Send(R"(open "/data/bgm.mid" type sequencer alias midifile)"),
        std::pair(0u, std::string()));
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "openMusic data/bgm.mp3" })
        << "fetched at the open, ready by the play";
    EXPECT_EQ(Send("status midifile mode").second, "stopped");
    EXPECT_EQ(Send("play midifile from 0").first, 0u);
    EXPECT_EQ(Send("status midifile mode").second, "playing");

    // Played to its end: the once-a-second check hears "stopped" and plays it again, from
    // the tune already held.
    log.musicPlaying = false;
    EXPECT_EQ(Send("status midifile mode"), std::pair(0u, std::string("stopped")));
    EXPECT_EQ(Send("play midifile from 0").first, 0u);
    EXPECT_EQ(Send("status midifile mode").second, "playing");
    EXPECT_EQ(
        TakeCalls(), (std::vector<std::string> { "playMusicFromStart", "playMusicFromStart" }));

    EXPECT_EQ(Send("stop midifile ").first, 0u);
    EXPECT_EQ(Send("close midifile").first, 0u);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> { "stopMusic", "closeMusic" }));
    EXPECT_EQ(Send("status midifile mode"), std::pair(MCIERR_INVALID_DEVICE_NAME, std::string()));
}

TEST_F(PageSoundTest, TheEngineHoldsTheTuneOfTheAliasLastPlayed)
{
    ASSERT_EQ(Send("open data\\bgm.mid type sequencer alias a").first, 0u);
    ASSERT_EQ(Send("play a from 0").first, 0u);
    ASSERT_EQ(Send("open data\\other.mid type sequencer alias b").first, 0u);
    EXPECT_EQ(
        TakeCalls(), (std::vector<std::string> { "openMusic data/bgm.mp3", "playMusicFromStart" }))
        << "a tune that sounds is left to play";
    ASSERT_EQ(Send("play b from 0").first, 0u);
    EXPECT_EQ(Send("stop a").first, 0u);
    EXPECT_EQ(Send("close a").first, 0u);
    EXPECT_EQ(TakeCalls(),
        (std::vector<std::string> { "openMusic data/other.mp3", "playMusicFromStart" }))
        << "a is no longer heard nor held: stopping and closing it leave b alone";
    EXPECT_EQ(Send("status b mode").second, "playing");

    // Another alias of the same file is another tune: the engine takes it afresh.
    ASSERT_EQ(Send("open data\\other.mid type sequencer alias c").first, 0u);
    ASSERT_EQ(Send("play c from 0").first, 0u);
    EXPECT_EQ(TakeCalls(),
        (std::vector<std::string> { "openMusic data/other.mp3", "playMusicFromStart" }));
    ASSERT_EQ(Send("close c").first, 0u);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> { "stopMusic", "closeMusic" }));
    ASSERT_EQ(Send("close b").first, 0u);
    EXPECT_TRUE(TakeCalls().empty()) << "b is no longer heard nor held";
}

TEST_F(PageSoundTest, ANameThatIsNoFileOfTheSiteOpensNothing)
{
    EXPECT_EQ(Send(R"(open "/./" type sequencer alias midifile)").first, MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(Send("status midifile mode").first, MCIERR_INVALID_DEVICE_NAME);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(PageSoundTest, APageWithoutSoundAnswersEveryCall)
{
    log.silent = true;
    EXPECT_EQ(sound.sndPlaySoundA("data\\pi002.wav", SND_ASYNC | SND_NODEFAULT), 0);
    EXPECT_EQ(sound.sndPlaySoundA(nullptr, 0), 1);
    EXPECT_EQ(Send(R"(open "/data/bgm.mid" type sequencer alias midifile)").first, 0u);
    EXPECT_EQ(Send("play midifile from 0").first, 0u);
    EXPECT_EQ(Send("status midifile mode"), std::pair(0u, std::string("stopped")))
        << "the check plays it again each second, and nothing sounds";
    EXPECT_EQ(Send("play midifile from 0").first, 0u);
    EXPECT_EQ(Send("stop midifile ").first, 0u);
    EXPECT_EQ(Send("close midifile").first, 0u);
}

} // namespace
