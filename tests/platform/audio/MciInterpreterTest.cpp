// The sequencer device without sound: the alias table and the play clock, with a recording
// stand-in for the output and a clock moved by hand.

#include "MciInterpreter.h"
#include "Audio.h"

#include "SoundFixtures.h"

#include <map>
#include <sys/stat.h>

using namespace platform;
using namespace platform::audio_detail;
using namespace sound_fixtures;

namespace {

class RecordingOutput final : public MusicOutput {
public:
    void Start(std::uint64_t generation, SharedBytes midi) override
    {
        starts.push_back(generation);
        lastMidi = std::move(midi);
    }
    void Halt() override { ++halts; }
    Report ReportFor(std::uint64_t generation) const override
    {
        const auto it = reports.find(generation);
        return it == reports.end() ? Report {} : it->second;
    }

    std::vector<std::uint64_t> starts;
    SharedBytes lastMidi;
    int halts = 0;
    std::map<std::uint64_t, Report> reports;
};

class MciInterpreterTest : public ::testing::Test {
protected:
    // Sends a command and returns its error number; the answer is kept in answer.
    std::uint32_t Send(const std::string& command) { return mci.Send(command, answer); }
    std::string Answer(const std::string& command)
    {
        EXPECT_EQ(Send(command), 0u) << command;
        return answer;
    }
    std::string OpenCommand(const std::string& path, const std::string& alias = "midifile")
    {
        return "open \"" + path + "\" type sequencer alias " + alias;
    }

    ScratchFolder dir { "kf-audio" };
    const std::string song = WriteFile(dir.path() / "bgm.mid", ChordSecond()); // lasts 1000 ms
    std::uint64_t now = 5000;
    RecordingOutput output;
    MciInterpreter mci { [this] { return now; }, output };
    std::string answer;
};

TEST_F(MciInterpreterTest, PlaysToTheLastEventThenStartsOver)
{
    ASSERT_EQ(Send(OpenCommand(song)), 0u);
    EXPECT_EQ(Answer("status midifile length"), "1000");
    EXPECT_EQ(Answer("status midifile mode"), "stopped");
    EXPECT_TRUE(output.starts.empty()) << "opening makes no sound";

    ASSERT_EQ(Send("play midifile from 0"), 0u);
    ASSERT_EQ(output.starts.size(), 1u);
    ASSERT_TRUE(output.lastMidi);
    EXPECT_EQ(*output.lastMidi, ChordSecond()) << "the bytes checked are the bytes played";
    EXPECT_EQ(Answer("status midifile mode"), "playing");
    now += 999;
    EXPECT_EQ(Answer("status midifile mode"), "playing");
    EXPECT_EQ(Answer("status midifile position"), "999");
    now += 1;
    EXPECT_EQ(Answer("status midifile mode"), "stopped");
    EXPECT_EQ(Answer("status midifile position"), "1000");
    now += 60000;
    EXPECT_EQ(Answer("status midifile mode"), "stopped");

    ASSERT_EQ(Send("play midifile from 0"), 0u);
    EXPECT_EQ(output.starts.size(), 2u);
    EXPECT_GT(output.starts[1], output.starts[0]) << "each play is a new generation";
    EXPECT_EQ(Answer("status midifile mode"), "playing");
    EXPECT_EQ(Answer("status midifile position"), "0");
}

TEST_F(MciInterpreterTest, WhatTheOutputReportsMovesTheEnd)
{
    ASSERT_EQ(Send(OpenCommand(song)), 0u);
    ASSERT_EQ(Send("play midifile from 0"), 0u);
    const std::uint64_t first = output.starts.back();

    // The sound started 200 ms after the request: the sequence ends 200 ms later too.
    output.reports[first] = { MusicOutput::State::Playing, 200 };
    now += 1100;
    EXPECT_EQ(Answer("status midifile mode"), "playing");
    EXPECT_EQ(Answer("status midifile position"), "900");
    now += 100;
    EXPECT_EQ(Answer("status midifile mode"), "stopped");

    // Falling silent by itself ends it whatever the clock says.
    ASSERT_EQ(Send("play midifile from 0"), 0u);
    const std::uint64_t second = output.starts.back();
    EXPECT_EQ(Answer("status midifile mode"), "playing");
    output.reports[second] = { MusicOutput::State::Ended, 0 };
    EXPECT_EQ(Answer("status midifile mode"), "stopped");

    // A report about an older play does not touch the current one.
    ASSERT_EQ(Send("play midifile from 0"), 0u);
    output.reports[first] = { MusicOutput::State::Ended, 0 };
    EXPECT_EQ(Answer("status midifile mode"), "playing");

    // Without sound the clock alone decides.
    output.reports[output.starts.back()] = { MusicOutput::State::Failed, 0 };
    EXPECT_EQ(Answer("status midifile mode"), "playing");
    now += 1000;
    EXPECT_EQ(Answer("status midifile mode"), "stopped");
}

TEST_F(MciInterpreterTest, StopAndCloseSilenceTheOutput)
{
    ASSERT_EQ(Send(OpenCommand(song)), 0u);
    ASSERT_EQ(Send("play midifile from 0"), 0u);
    now += 300;
    ASSERT_EQ(Send("stop midifile "), 0u);
    EXPECT_EQ(output.halts, 1);
    EXPECT_EQ(Answer("status midifile mode"), "stopped");
    EXPECT_EQ(Answer("status midifile position"), "300");
    now += 5000;
    EXPECT_EQ(Answer("status midifile position"), "300");

    // A plain play of a stopped device starts over.
    ASSERT_EQ(Send("play midifile"), 0u);
    EXPECT_EQ(output.starts.size(), 2u);
    ASSERT_EQ(Send("play midifile"), 0u);
    EXPECT_EQ(output.starts.size(), 2u) << "a plain play of a playing device changes nothing";

    ASSERT_EQ(Send("close midifile"), 0u);
    EXPECT_EQ(output.halts, 2);
    EXPECT_EQ(Send("status midifile mode"), MCIERR_INVALID_DEVICE_NAME);

    // The name is free again.
    ASSERT_EQ(Send(OpenCommand(song)), 0u);
    EXPECT_EQ(Answer("status midifile mode"), "stopped");
    ASSERT_EQ(Send("close all"), 0u);
    EXPECT_EQ(Send("status midifile mode"), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciInterpreterTest, ANameThatIsNotOpenIs263)
{
    const char* commands[] = { "status midifile mode", "status midifile length",
        "play midifile from 0", "play midifile", "stop midifile ", "close midifile" };
    for (int round = 0; round < 2; ++round) {
        for (const char* command : commands) {
            SCOPED_TRACE(command);
            answer = "left over";
            EXPECT_EQ(Send(command), MCIERR_INVALID_DEVICE_NAME);
            EXPECT_EQ(answer, "");
        }
        // With another name open, the answer is the same.
        if (round == 0) {
            ASSERT_EQ(Send(OpenCommand(song, "other")), 0u);
        }
    }
    EXPECT_EQ(Send("stop all"), 0u);
    EXPECT_EQ(Send("close all"), 0u);
    EXPECT_EQ(Send("close all"), 0u) << "closing nothing is harmless";
    EXPECT_TRUE(output.starts.empty());
    EXPECT_EQ(output.halts, 0);
}

TEST_F(MciInterpreterTest, AFileThatIsNotAUsableSequenceLeavesTheNameUnopened)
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
        EXPECT_EQ(Send(OpenCommand(c.path)), c.error);
        EXPECT_EQ(Send("status midifile mode"), MCIERR_INVALID_DEVICE_NAME);
        EXPECT_EQ(Send("play midifile from 0"), MCIERR_INVALID_DEVICE_NAME);
    }
    EXPECT_TRUE(output.starts.empty());
    EXPECT_EQ(Send(OpenCommand(song)), 0u) << "a good file opens under the same name";
}

TEST_F(MciInterpreterTest, OpeningANameTwiceIsRefusedAndKeepsTheFirst)
{
    const std::string longer = WriteFile(dir.path() / "long.mid",
        Smf(0, 480,
            { Join({ Ev(0, { 0x90, 60, 100 }), Ev(1920, { 0x80, 60, 0 }), EndOfTrack(0) }) }));
    ASSERT_EQ(Send(OpenCommand(song)), 0u);
    EXPECT_EQ(Send(OpenCommand(longer)), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(Send(OpenCommand(longer, "MIDIFILE")), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(Answer("status midifile length"), "1000");
    ASSERT_EQ(Send(OpenCommand(longer, "second")), 0u);
    EXPECT_EQ(Answer("status SECOND length"), "2000");
}

TEST_F(MciInterpreterTest, NothingInAQuotedPathChangesTheCommand)
{
    // Folder names that read like MCI words.
    const std::string tricky
        = WriteFile(dir.path() / "my songs/x alias other type waveaudio/bgm 1.mid", ChordSecond());
    ASSERT_EQ(Send(OpenCommand(tricky)), 0u);
    EXPECT_EQ(Answer("status midifile mode"), "stopped");
    EXPECT_EQ(Send("status other mode"), MCIERR_INVALID_DEVICE_NAME);

    // The path ends at the quote; what looks like a second file there is only a name.
    EXPECT_EQ(Send("open \"" + dir.path().string() + "/my songs\" alias x"), MCIERR_INVALID_FILE);
    EXPECT_EQ(Send("status x mode"), MCIERR_INVALID_DEVICE_NAME);

    // An unquoted path without blanks, and a device named by its file.
    ASSERT_EQ(Send("open " + song + " type sequencer"), 0u);
    EXPECT_EQ(Answer("status " + song + " length"), "1000");
    ASSERT_EQ(Send("play \"" + song + "\" from 0"), 0u);
    EXPECT_EQ(Answer("status " + song + " mode"), "playing");
}

TEST_F(MciInterpreterTest, UnsupportedRequestsAreRefusedWithoutSideEffects)
{
    ASSERT_EQ(Send(OpenCommand(song)), 0u);
    struct Case {
        const char* command;
        std::uint32_t error;
    };
    const Case cases[] = {
        { "play midifile from 500", MCIERR_UNSUPPORTED_FUNCTION },
        { "play midifile from 1001", MCIERR_OUTOFRANGE },
        { "play midifile from 0 wait", MCIERR_UNSUPPORTED_FUNCTION },
        { "play midifile from 0 to 10", MCIERR_UNRECOGNIZED_KEYWORD },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Send(c.command), c.error);
    }
    EXPECT_TRUE(output.starts.empty());
    EXPECT_EQ(Send("open \"" + song + "\" type waveaudio alias wave"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(Send("open \"" + song + "\" type sequencer alias all"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(Answer("status midifile ready"), "true");
}

TEST_F(MciInterpreterTest, OneSequenceSoundsAtATime)
{
    ASSERT_EQ(Send(OpenCommand(song, "a")), 0u);
    ASSERT_EQ(Send(OpenCommand(song, "b")), 0u);
    ASSERT_EQ(Send("play a from 0"), 0u);
    now += 100;
    ASSERT_EQ(Send("play b from 0"), 0u);
    EXPECT_EQ(Answer("status a mode"), "stopped");
    EXPECT_EQ(Answer("status a position"), "100");
    EXPECT_EQ(Answer("status b mode"), "playing");
    ASSERT_EQ(Send("stop a"), 0u);
    EXPECT_EQ(output.halts, 0) << "stopping a device that is not heard leaves the output alone";
    ASSERT_EQ(Send("stop b"), 0u);
    EXPECT_EQ(output.halts, 1);
}

} // namespace
