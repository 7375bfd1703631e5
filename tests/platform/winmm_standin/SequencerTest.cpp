// The sequencer without sound: the alias table and the play clock, with a recording output and
// a clock moved by hand.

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
    bool Stopped(std::string_view alias = "midifile")
    {
        bool stopped = false;
        EXPECT_EQ(sequencer.IsStopped(alias, stopped), 0u) << alias;
        return stopped;
    }

    // Moves the clock on: the sequence must play until exactly ms from now.
    ::testing::AssertionResult EndsIn(std::uint64_t ms, std::string_view alias = "midifile")
    {
        now += ms - 1;
        if (Stopped(alias))
            return ::testing::AssertionFailure() << "stopped before " << ms << " ms";
        now += 1;
        if (!Stopped(alias))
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
    ASSERT_EQ(sequencer.Open(song, "midifile"), 0u);
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(output.starts.empty()) << "opening makes no sound";

    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    ASSERT_EQ(output.starts.size(), 1u);
    ASSERT_TRUE(output.lastMidi);
    EXPECT_EQ(*output.lastMidi, ChordSecond()) << "the bytes checked are the bytes played";
    EXPECT_TRUE(EndsIn(1000));
    now += 60000;
    EXPECT_TRUE(Stopped());

    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    ASSERT_EQ(output.starts.size(), 2u);
    EXPECT_GT(output.starts[1], output.starts[0]) << "each play is a new generation";
    EXPECT_FALSE(Stopped());

    // A play while it plays starts it over too: the end moves with it.
    now += 600;
    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    EXPECT_EQ(output.starts.size(), 3u);
    EXPECT_TRUE(EndsIn(1000));
}

TEST_F(SequencerTest, WhatTheOutputReportsMovesTheEnd)
{
    ASSERT_EQ(sequencer.Open(song, "midifile"), 0u);
    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    const std::uint64_t first = output.starts.back();

    // The sound started 200 ms after the request: the sequence ends 200 ms later too.
    output.reports[first] = { MusicOutput::State::Playing, 200 };
    EXPECT_TRUE(EndsIn(1200));

    // Falling silent by itself ends it whatever the clock says.
    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    const std::uint64_t second = output.starts.back();
    EXPECT_FALSE(Stopped());
    output.reports[second] = { MusicOutput::State::Ended, 0 };
    EXPECT_TRUE(Stopped());

    // A report about an older play does not touch the current one.
    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    output.reports[first] = { MusicOutput::State::Ended, 0 };
    EXPECT_FALSE(Stopped());

    // Without sound the clock alone decides.
    output.reports[output.starts.back()] = { MusicOutput::State::Failed, 0 };
    EXPECT_TRUE(EndsIn(1000));
}

TEST_F(SequencerTest, StopAndCloseSilenceTheOutput)
{
    ASSERT_EQ(sequencer.Open(song, "midifile"), 0u);
    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    now += 300;
    ASSERT_EQ(sequencer.Stop("midifile"), 0u);
    EXPECT_EQ(output.halts, 1);
    EXPECT_TRUE(Stopped());
    ASSERT_EQ(sequencer.Stop("midifile"), 0u);
    EXPECT_EQ(output.halts, 1) << "a stopped sequence leaves the output alone";

    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    EXPECT_EQ(output.starts.size(), 2u);
    ASSERT_EQ(sequencer.Close("midifile"), 0u);
    EXPECT_EQ(output.halts, 2);
    bool stopped = false;
    EXPECT_EQ(sequencer.IsStopped("midifile", stopped), MCIERR_INVALID_DEVICE_NAME);

    // The name is free again.
    ASSERT_EQ(sequencer.Open(song, "midifile"), 0u);
    EXPECT_TRUE(Stopped());
}

TEST_F(SequencerTest, ANameThatIsNotOpenIs263)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "nothing open" : "another name open");
        bool stopped = false;
        EXPECT_EQ(sequencer.IsStopped("midifile", stopped), MCIERR_INVALID_DEVICE_NAME);
        EXPECT_EQ(sequencer.PlayFromStart("midifile"), MCIERR_INVALID_DEVICE_NAME);
        EXPECT_EQ(sequencer.Stop("midifile"), MCIERR_INVALID_DEVICE_NAME);
        EXPECT_EQ(sequencer.Close("midifile"), MCIERR_INVALID_DEVICE_NAME);
        if (round == 0) {
            ASSERT_EQ(sequencer.Open(song, "other"), 0u);
        }
    }
    EXPECT_TRUE(output.starts.empty());
    EXPECT_EQ(output.halts, 0);
}

TEST_F(SequencerTest, AFileThatIsNotAUsableSequenceLeavesTheNameUnopened)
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
        EXPECT_EQ(sequencer.Open(c.path, "midifile"), c.error);
        bool stopped = false;
        EXPECT_EQ(sequencer.IsStopped("midifile", stopped), MCIERR_INVALID_DEVICE_NAME);
        EXPECT_EQ(sequencer.PlayFromStart("midifile"), MCIERR_INVALID_DEVICE_NAME);
    }
    EXPECT_TRUE(output.starts.empty());
    EXPECT_EQ(sequencer.Open(song, "midifile"), 0u) << "a good file opens under the same name";
}

TEST_F(SequencerTest, OpeningANameTwiceIsRefusedAndKeepsTheFirst)
{
    const std::string longer = WriteFile(dir.path() / "long.mid",
        Smf(0, 480,
            { Join({ Ev(0, { 0x90, 60, 100 }), Ev(1920, { 0x80, 60, 0 }), EndOfTrack(0) }) }));
    ASSERT_EQ(sequencer.Open(song, "midifile"), 0u);
    EXPECT_EQ(sequencer.Open(longer, "midifile"), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(sequencer.Open(longer, "MIDIFILE"), MCIERR_DUPLICATE_ALIAS);
    ASSERT_EQ(sequencer.PlayFromStart("midifile"), 0u);
    EXPECT_TRUE(EndsIn(1000)) << "still the one-second song";

    ASSERT_EQ(sequencer.Open(longer, "second"), 0u);
    ASSERT_EQ(sequencer.PlayFromStart("SECOND"), 0u);
    EXPECT_TRUE(EndsIn(2000, "Second"));
}

TEST_F(SequencerTest, OneSequenceSoundsAtATime)
{
    ASSERT_EQ(sequencer.Open(song, "a"), 0u);
    ASSERT_EQ(sequencer.Open(song, "b"), 0u);
    ASSERT_EQ(sequencer.PlayFromStart("a"), 0u);
    now += 100;
    ASSERT_EQ(sequencer.PlayFromStart("b"), 0u);
    EXPECT_TRUE(Stopped("a"));
    EXPECT_FALSE(Stopped("b"));
    ASSERT_EQ(sequencer.Stop("a"), 0u);
    EXPECT_EQ(output.halts, 0) << "stopping a sequence that is not heard leaves the output alone";
    ASSERT_EQ(sequencer.Stop("b"), 0u);
    EXPECT_EQ(output.halts, 1);
}

} // namespace
