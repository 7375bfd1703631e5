// The stand-in's side of the sequencer device, without sound: the MIDI file read and checked at
// its open, and the play clock, with a recording output and a clock moved by hand. What the
// commands do to the aliases is the device's, tested over the one model
// (tests/platform/sound/MciDeviceTest.cpp).

#include "Sequencer.h"
#include "WinmmStandIn.h"

#include "SoundFixtures.h"

#include <sys/stat.h>

using namespace platform;
using namespace platform::standin;
using namespace sound_fixtures;

namespace {

class SequencerTest : public ::testing::Test {
protected:
    SequencerTune Load(const std::string& file)
    {
        SequencerTune tune;
        EXPECT_EQ(sequencer.Load(file, tune), 0u) << file;
        return tune;
    }

    // Moves the clock on: the tune last played must play until exactly ms from now.
    ::testing::AssertionResult EndsIn(std::uint64_t ms, const SequencerTune& tune)
    {
        now += ms - 1;
        if (sequencer.Ended(tune))
            return ::testing::AssertionFailure() << "ended before " << ms << " ms";
        now += 1;
        if (!sequencer.Ended(tune))
            return ::testing::AssertionFailure() << "still playing after " << ms << " ms";
        return ::testing::AssertionSuccess();
    }

    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond()); // lasts 1000 ms
    std::uint64_t now = 5000;
    RecordingOutput output;
    Sequencer sequencer { [this] { return now; }, output };
};

TEST_F(SequencerTest, PlaysToTheLastEventAndEveryPlayStartsOver)
{
    const SequencerTune tune = Load(song);
    EXPECT_TRUE(output.starts.empty()) << "opening makes no sound";

    sequencer.Play(tune);
    ASSERT_EQ(output.starts.size(), 1u);
    ASSERT_TRUE(output.lastMidi);
    EXPECT_EQ(*output.lastMidi, ChordSecond()) << "the bytes checked are the bytes played";
    EXPECT_TRUE(EndsIn(1000, tune));
    now += 60000;
    EXPECT_TRUE(sequencer.Ended(tune));

    sequencer.Play(tune);
    ASSERT_EQ(output.starts.size(), 2u);
    EXPECT_GT(output.starts[1], output.starts[0]) << "each play is a new generation";
    EXPECT_FALSE(sequencer.Ended(tune));

    // A play while it plays starts it over too: the end moves with it.
    now += 600;
    sequencer.Play(tune);
    EXPECT_EQ(output.starts.size(), 3u);
    EXPECT_TRUE(EndsIn(1000, tune));

    sequencer.Halt();
    EXPECT_EQ(output.halts, 1);
}

TEST_F(SequencerTest, WhatTheOutputReportsMovesTheEnd)
{
    const SequencerTune tune = Load(song);
    sequencer.Play(tune);
    const std::uint64_t first = output.starts.back();

    // The sound started 200 ms after the request: the tune ends 200 ms later too.
    output.reports[first] = { MusicOutput::State::Playing, 200 };
    EXPECT_TRUE(EndsIn(1200, tune));

    // Falling silent by itself ends it whatever the clock says.
    sequencer.Play(tune);
    const std::uint64_t second = output.starts.back();
    EXPECT_FALSE(sequencer.Ended(tune));
    output.reports[second] = { MusicOutput::State::Ended, 0 };
    EXPECT_TRUE(sequencer.Ended(tune));

    // A report about an older play does not touch the current one.
    sequencer.Play(tune);
    output.reports[first] = { MusicOutput::State::Ended, 0 };
    EXPECT_FALSE(sequencer.Ended(tune));

    // Without sound the clock alone decides.
    output.reports[output.starts.back()] = { MusicOutput::State::Failed, 0 };
    EXPECT_TRUE(EndsIn(1000, tune));
}

TEST_F(SequencerTest, EachTuneEndsAfterItsOwnLength)
{
    const SequencerTune longer = Load(WriteFile(dir.path() / "long.mid",
        Smf(0, 480,
            { Join({ Ev(0, { 0x90, 60, 100 }), Ev(1920, { 0x80, 60, 0 }), EndOfTrack(0) }) })));
    const SequencerTune tune = Load(song);
    sequencer.Play(longer);
    EXPECT_TRUE(EndsIn(2000, longer));
    sequencer.Play(tune);
    EXPECT_TRUE(EndsIn(1000, tune));
}

TEST_F(SequencerTest, AFileThatIsNotAUsableSequenceIsRefused)
{
    const Bytes good = ChordSecond();
    std::vector<std::uint8_t> noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>((i * 7919u + 13u) >> 3);
    const std::string fifo = (dir.path() / "pipe.mid").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path() / "folder.mid");

    struct Case {
        const char* name;
        std::string path;
        std::uint32_t error;
    };
    const Case cases[] = {
        { "missing", (dir.path() / "none.mid").string(), MCIERR_FILE_NOT_FOUND },
        { "missing folder", (dir.path() / "none" / "bgm.mid").string(), MCIERR_FILE_NOT_FOUND },
        { "no name", "", MCIERR_FILE_NOT_FOUND },
        { "empty", WriteFile(dir.path() / "empty.mid", {}), MCIERR_INVALID_FILE },
        { "truncated", WriteFile(dir.path() / "cut.mid", Bytes(good.begin(), good.begin() + 30)),
            MCIERR_INVALID_FILE },
        { "random bytes", WriteFile(dir.path() / "noise.mid", noise), MCIERR_INVALID_FILE },
        { "a WAV file", WriteFile(dir.path() / "tone.mid", ToneWav(50)), MCIERR_INVALID_FILE },
        { "directory", (dir.path() / "folder.mid").string(), MCIERR_INVALID_FILE },
        { "pipe", fifo, MCIERR_INVALID_FILE },
        { "device", "/dev/zero", MCIERR_INVALID_FILE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequencerTune tune;
        EXPECT_EQ(sequencer.Load(c.path, tune), c.error);
    }
    EXPECT_TRUE(output.starts.empty());
    const SequencerTune tune = Load(song);
    EXPECT_EQ(tune.lengthMs, 1000u);
}

} // namespace
