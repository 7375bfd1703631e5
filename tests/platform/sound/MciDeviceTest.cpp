// The device the command strings drive, over an output that records what it is asked: a table
// of command lists, each command with the error number and the answer it must give and the
// calls it must make of the output. Every system without winmm answers through this device, so
// these cases hold for the stand-in and the page alike; their own outputs are tested beside
// them.

#include "MciDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A tune is its file's name. The files listed in `refused` are refused with their error, and
// the tune last played plays until the test says it has ended.
class LoggingOutput final : public MciOutput<std::string> {
public:
    std::uint32_t Load(const std::string& file, std::string& tune) override
    {
        calls.push_back("load " + file);
        const auto it = refused.find(file);
        if (it != refused.end())
            return it->second;
        // The tune is the file's own name, so later calls log the path the open named, e.g. "play
        // a.mid".
        tune = file;
        return 0;
    }
    void Play(const std::string& tune) override
    {
        calls.push_back("play " + tune);
        // Each play clears `ended`, so a kEnd step affects only the tune played before it; playing
        // again counts as sounding.
        ended = false;
    }
    void Halt() override { calls.push_back("halt"); }
    // This answers from the one shared flag, whatever tune is named. In the table the device asks
    // it only about an alias whose status would otherwise read playing.
    bool Ended(const std::string& tune) override
    {
        calls.push_back("ended? " + tune);
        return ended;
    }
    void Unload(const std::string& tune) override { calls.push_back("unload " + tune); }

    // Every request in order, as text; each step takes and empties it.
    std::vector<std::string> calls;
    // Files the output refuses, each with the error its open must return; any other name loads.
    std::map<std::string, std::uint32_t> refused {
        { "missing.mid", MCIERR_FILE_NOT_FOUND },
        { "noise.mid", MCIERR_INVALID_FILE },
    };
    // Set only by a kEnd step and cleared by Play.
    bool ended = false;
};

// "(end)" stands for the tune last played falling silent by itself.
constexpr const char* kEnd = "(end)";

// One command sent and what must follow. `error` is Send's return, `answer` the text written and
// `calls` the exact output requests. The defaults mean success, an empty answer and no calls.
struct Step {
    Step(std::string sent, std::uint32_t result = 0, std::string answered = {},
        std::vector<std::string> asked = {})
        : command(std::move(sent))
        , error(result)
        , answer(std::move(answered))
        , calls(std::move(asked))
    { }
    std::string command;
    std::uint32_t error;
    std::string answer;
    std::vector<std::string> calls; // what the output is asked, in order
};

// A named list of steps, run in order against one fresh device and output.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// The game's open command, and the file name the output must receive with its quotes removed.
const std::string kOpenGame = R"(open "/srv/kf/data/bgm.mid" type sequencer alias midifile)";
const std::string kGameTune = "/srv/kf/data/bgm.mid";

TEST(MciDevice, CarriesOutEachCommandOnTheAliasesAndTheOutput)
{
    // What the steps trace: after kEnd, one status asks the output and answers stopped, and later
    // ones answer stopped without asking. Stop halts only the alias still held as last played, and
    // only once. Close halts that alias first, then unloads. Playing b leaves a stopped, unasked.
    // An open alias, in any case, refuses a second open. A refused load or a command that does not
    // read leaves nothing open or changed.
    const Case cases[] = {
        { "the game's music, looped at its end and stopped with the game",
            {
                // What the game sends before it opens the music.
                { "stop midifile ", MCIERR_INVALID_DEVICE_NAME },
                { "close midifile", MCIERR_INVALID_DEVICE_NAME },
                { "status midifile mode", MCIERR_INVALID_DEVICE_NAME },
                { kOpenGame, 0, "", { "load " + kGameTune } },
                { "status midifile mode", 0, "stopped" },
                { "play midifile from 0", 0, "", { "play " + kGameTune } },
                { "status midifile mode", 0, "playing", { "ended? " + kGameTune } },
                { kEnd },
                { "status midifile mode", 0, "stopped", { "ended? " + kGameTune } },
                { "status midifile mode", 0, "stopped" },
                { "play midifile from 0", 0, "", { "play " + kGameTune } },
                { "status MidiFile mode", 0, "playing", { "ended? " + kGameTune } },
                { "stop midifile ", 0, "", { "halt" } },
                { "status midifile mode", 0, "stopped" },
                { "close midifile", 0, "", { "unload " + kGameTune } },
                { "status midifile mode", MCIERR_INVALID_DEVICE_NAME },
                { kOpenGame, 0, "", { "load " + kGameTune } },
            } },
        { "a tune heard to its end is still the one to stop, and is stopped once",
            {
                { "open a.mid type sequencer alias m", 0, "", { "load a.mid" } },
                { "play m from 0", 0, "", { "play a.mid" } },
                { kEnd },
                { "status m mode", 0, "stopped", { "ended? a.mid" } },
                { "stop m", 0, "", { "halt" } },
                { "stop m", 0, "" },
                { "close m", 0, "", { "unload a.mid" } },
            } },
        { "closing the alias that plays silences it first; the name is free again",
            {
                { "open a.mid type sequencer alias m", 0, "", { "load a.mid" } },
                { "play m from 0", 0, "", { "play a.mid" } },
                { "play m from 0", 0, "", { "play a.mid" } },
                { "close m", 0, "", { "halt", "unload a.mid" } },
                { "close m", MCIERR_INVALID_DEVICE_NAME },
                { "open b.mid type sequencer alias M", 0, "", { "load b.mid" } },
                { "status m mode", 0, "stopped" },
                { "play m from 0", 0, "", { "play b.mid" } },
            } },
        { "one tune sounds at a time, and only it is halted",
            {
                { "open a.mid type sequencer alias a", 0, "", { "load a.mid" } },
                { "open b.mid type sequencer alias b", 0, "", { "load b.mid" } },
                { "play a from 0", 0, "", { "play a.mid" } },
                { "play b from 0", 0, "", { "play b.mid" } },
                { "status a mode", 0, "stopped" },
                { "status b mode", 0, "playing", { "ended? b.mid" } },
                { "stop a", 0, "" },
                { "close a", 0, "", { "unload a.mid" } },
                { "status b mode", 0, "playing", { "ended? b.mid" } },
                { "stop b", 0, "", { "halt" } },
                { "close b", 0, "", { "unload b.mid" } },
            } },
        { "an open name is refused whatever its case, and the first tune kept",
            {
                { "open a.mid type sequencer alias midifile", 0, "", { "load a.mid" } },
                { "open b.mid type sequencer alias midifile", MCIERR_DUPLICATE_ALIAS },
                { "open b.mid type sequencer alias MIDIFILE", MCIERR_DUPLICATE_ALIAS },
                { "play MidiFile from 0", 0, "", { "play a.mid" } },
                { "open b.mid type sequencer alias second", 0, "", { "load b.mid" } },
                { "play SECOND from 0", 0, "", { "play b.mid" } },
                { "status second mode", 0, "playing", { "ended? b.mid" } },
                { "status midifile mode", 0, "stopped" },
            } },
        { "a file the output refuses leaves the name unopened",
            {
                { "open missing.mid type sequencer alias midifile", MCIERR_FILE_NOT_FOUND, "",
                    { "load missing.mid" } },
                { "status midifile mode", MCIERR_INVALID_DEVICE_NAME },
                { "play midifile from 0", MCIERR_INVALID_DEVICE_NAME },
                { "stop midifile", MCIERR_INVALID_DEVICE_NAME },
                { "close midifile", MCIERR_INVALID_DEVICE_NAME },
                { "open noise.mid type sequencer alias midifile", MCIERR_INVALID_FILE, "",
                    { "load noise.mid" } },
                { "status midifile mode", MCIERR_INVALID_DEVICE_NAME },
                { "open a.mid type sequencer alias midifile", 0, "", { "load a.mid" } },
            } },
        { "a name not open is 263 while another is open",
            {
                { "open a.mid type sequencer alias other", 0, "", { "load a.mid" } },
                { "play other from 0", 0, "", { "play a.mid" } },
                { "status midifile mode", MCIERR_INVALID_DEVICE_NAME },
                { "play midifile from 0", MCIERR_INVALID_DEVICE_NAME },
                { "stop midifile", MCIERR_INVALID_DEVICE_NAME },
                { "close midifile", MCIERR_INVALID_DEVICE_NAME },
                { "status other mode", 0, "playing", { "ended? a.mid" } },
            } },
        { "a command that does not read changes nothing",
            {
                { "open a.mid type sequencer alias midifile", 0, "", { "load a.mid" } },
                { "play midifile from 500", MCIERR_UNRECOGNIZED_KEYWORD },
                { "play midifile", MCIERR_MISSING_PARAMETER },
                { "stop midifile now", MCIERR_UNRECOGNIZED_KEYWORD },
                { "close midifile wait", MCIERR_UNRECOGNIZED_KEYWORD },
                { "status midifile length", MCIERR_UNRECOGNIZED_KEYWORD },
                { "status midifile", MCIERR_MISSING_PARAMETER },
                { "pause midifile", MCIERR_UNRECOGNIZED_COMMAND },
                { "", MCIERR_UNRECOGNIZED_COMMAND },
                { R"(open "x.mid)", MCIERR_NO_CLOSING_QUOTE },
                { "status midifile mode", 0, "stopped" },
            } },
        { "a quoted path or alias reaches the output whole",
            {
                // Folder names that read like MCI words.
                { R"(open "my songs/x alias other type waveaudio/bgm 1.mid" type sequencer )"
                  R"(alias midifile)",
                    0, "", { "load my songs/x alias other type waveaudio/bgm 1.mid" } },
                { "status other mode", MCIERR_INVALID_DEVICE_NAME },
                { R"(open "/home/a "b"/bgm.mid" type sequencer alias "the other")", 0, "",
                    { R"(load /home/a "b"/bgm.mid)" } },
                { R"(play "THE OTHER" from 0)", 0, "", { R"(play /home/a "b"/bgm.mid)" } },
                { R"(status "the other" mode)", 0, "playing", { R"(ended? /home/a "b"/bgm.mid)" } },
                { "status the mode", MCIERR_INVALID_DEVICE_NAME },
            } },
    };
    // Each case builds its own output and device, so no alias or logged call carries from one case
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingOutput output;
        MciDevice<std::string> device { output };
        for (const Step& step : c.steps) {
            // kEnd sends nothing: it marks the last-played tune as ended by itself and checks
            // neither answer nor calls.
            if (step.command == kEnd) {
                output.ended = true;
                continue;
            }
            SCOPED_TRACE(step.command);
            // The answer starts as stale text, so each command, error or not, must overwrite it
            // with exactly the expected answer, empty included.
            std::string answer = "left over";
            EXPECT_EQ(device.Send(step.command, answer), step.error);
            EXPECT_EQ(answer, step.answer);
            // std::exchange takes this command's calls and leaves the log empty, so each step is
            // compared only with what it caused.
            EXPECT_EQ(std::exchange(output.calls, {}), step.calls);
        }
    }
}

// Worked lengths: 1 leaves room only for the terminator, giving "". 4 gives "sto" plus the
// terminator. 8 fits "stopped" and its terminator exactly, and larger buffers change nothing.
TEST(MciDevice, TheAnswerIsCutToTheBufferAndAlwaysTerminated)
{
    LoggingOutput output;
    MciDevice<std::string> device { output };
    // With a null buffer and zero length there is nowhere to answer, yet the open must still
    // succeed.
    ASSERT_EQ(device.Send("open a.mid type sequencer alias midifile", nullptr, 0), 0u);
    struct Cut {
        unsigned length;
        const char* expected;
    };
    const Cut cases[] = { { 1, "" }, { 2, "s" }, { 4, "sto" }, { 7, "stoppe" }, { 8, "stopped" },
        { 15, "stopped" } };
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[32];
        // Every byte starts as 'X', so a write at or past the given length shows as a changed
        // byte.
        std::memset(buffer, 'X', sizeof buffer);
        ASSERT_EQ(device.Send("status midifile mode", buffer, c.length), 0u);
        EXPECT_STREQ(buffer, c.expected);
        // The terminator too must fall inside the given length; nothing past it may change.
        for (std::size_t i = c.length; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 'X') << "written past the given length at " << i;
    }
    // A null buffer with zero length still carries out the status and returns 0.
    EXPECT_EQ(device.Send("status midifile mode", nullptr, 0), 0u);
    char untouched = 'X';
    // A real buffer with zero length must not receive even the terminator.
    EXPECT_EQ(device.Send("status midifile mode", &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');

    char buffer[16] = "left over";
    EXPECT_EQ(device.Send("bogus", buffer, 15), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_STREQ(buffer, "") << "an error leaves no stale answer";
    // A null command string reads as an unrecognized command, like the empty text.
    EXPECT_EQ(device.Send(nullptr, buffer, 15), MCIERR_UNRECOGNIZED_COMMAND);
}

} // namespace
