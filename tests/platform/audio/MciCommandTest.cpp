// The reading of MCI command strings.

#include "MciCommand.h"
#include "Audio.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::audio_detail;

namespace {

TEST(MciCommand, ReadsTheCommandsTheGameSends)
{
    MciParse open
        = ParseMciCommand(R"(open "/srv/kotonoha/data/bgm.mid" type sequencer alias midifile)");
    ASSERT_EQ(open.error, 0u);
    EXPECT_EQ(open.command.verb, MciVerb::Open);
    EXPECT_EQ(open.command.device, "/srv/kotonoha/data/bgm.mid");
    EXPECT_EQ(open.command.type, "sequencer");
    EXPECT_EQ(open.command.alias, "midifile");

    MciParse play = ParseMciCommand("play midifile from 0");
    ASSERT_EQ(play.error, 0u);
    EXPECT_EQ(play.command.verb, MciVerb::Play);
    EXPECT_EQ(play.command.device, "midifile");
    EXPECT_EQ(play.command.from, 0u);

    MciParse status = ParseMciCommand("status midifile mode");
    ASSERT_EQ(status.error, 0u);
    EXPECT_EQ(status.command.verb, MciVerb::Status);
    EXPECT_EQ(status.command.item, MciStatusItem::Mode);

    MciParse stop = ParseMciCommand("stop midifile ");
    ASSERT_EQ(stop.error, 0u);
    EXPECT_EQ(stop.command.verb, MciVerb::Stop);
    EXPECT_EQ(stop.command.device, "midifile");
    EXPECT_FALSE(stop.command.all);

    MciParse close = ParseMciCommand("close midifile");
    ASSERT_EQ(close.error, 0u);
    EXPECT_EQ(close.command.verb, MciVerb::Close);
}

TEST(MciCommand, IgnoresCaseAndExtraBlanks)
{
    MciParse open
        = ParseMciCommand("\t OPEN   music.mid\tTYPE  Sequencer   Alias   MidiFile  \r\n");
    ASSERT_EQ(open.error, 0u);
    EXPECT_EQ(open.command.device, "music.mid");
    EXPECT_EQ(open.command.alias, "MidiFile");
    EXPECT_TRUE(SameAlias("MidiFile", "midifile"));

    MciParse status = ParseMciCommand("  Status  MIDIFILE   LENGTH ");
    ASSERT_EQ(status.error, 0u);
    EXPECT_EQ(status.command.item, MciStatusItem::Length);

    MciParse all = ParseMciCommand("CLOSE ALL");
    ASSERT_EQ(all.error, 0u);
    EXPECT_TRUE(all.command.all);
}

TEST(MciCommand, AQuotedNameIsOnlyEverAName)
{
    struct Case {
        const char* text;
        const char* device;
        const char* alias;
        const char* type = "";
    };
    const Case cases[] = {
        { R"(open "/home/a b/My Music/bgm 1.mid" type sequencer alias midifile)",
            "/home/a b/My Music/bgm 1.mid", "midifile", "sequencer" },
        { R"(open "/tmp/x alias evil type waveaudio/s.mid" type sequencer alias midifile)",
            "/tmp/x alias evil type waveaudio/s.mid", "midifile", "sequencer" },
        { R"(open "/tmp/; rm -rf ~ & play all|$(reboot)`id`.mid" alias m)",
            "/tmp/; rm -rf ~ & play all|$(reboot)`id`.mid", "m" },
        { R"(open "" alias m)", "", "m" }, { R"(open x.mid alias "my song")", "x.mid", "my song" },
        { R"(open ""alias"" alias m)", nullptr, nullptr }, // a quote must end a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MciParse parse = ParseMciCommand(c.text);
        if (c.device == nullptr) {
            EXPECT_NE(parse.error, 0u);
            continue;
        }
        // An empty file name is a missing one.
        if (*c.device == '\0') {
            EXPECT_EQ(parse.error, MCIERR_MISSING_PARAMETER);
            continue;
        }
        ASSERT_EQ(parse.error, 0u);
        EXPECT_EQ(parse.command.device, c.device);
        EXPECT_EQ(parse.command.alias, c.alias);
        EXPECT_EQ(parse.command.type, c.type);
    }
    // A quoted keyword is a value, not a keyword.
    EXPECT_EQ(ParseMciCommand(R"(open x.mid "alias" m)").error, MCIERR_UNRECOGNIZED_KEYWORD);
    EXPECT_EQ(ParseMciCommand(R"("open" x.mid)").error, MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_FALSE(ParseMciCommand(R"(stop "all")").command.all);
}

TEST(MciCommand, MalformedCommandsGetTheirErrorNumber)
{
    struct Case {
        const char* text;
        std::uint32_t error;
    };
    const Case cases[] = {
        { "", MCIERR_MISSING_COMMAND_STRING },
        { " \t ", MCIERR_MISSING_COMMAND_STRING },
        { "launch midifile", MCIERR_UNRECOGNIZED_COMMAND },
        { "pause midifile", MCIERR_UNRECOGNIZED_COMMAND },
        { "opened x.mid", MCIERR_UNRECOGNIZED_COMMAND },
        { "open", MCIERR_MISSING_PARAMETER },
        { "play", MCIERR_MISSING_PARAMETER },
        { "status", MCIERR_MISSING_PARAMETER },
        { R"(open "x.mid)", MCIERR_NO_CLOSING_QUOTE },
        { R"(open "x.mid"type sequencer)", MCIERR_UNRECOGNIZED_KEYWORD },
        { "open x.mid type", MCIERR_MISSING_PARAMETER },
        { "open x.mid alias", MCIERR_MISSING_PARAMETER },
        { "open x.mid alias a alias b", MCIERR_DUPLICATE_FLAGS },
        { "open x.mid type sequencer type sequencer", MCIERR_DUPLICATE_FLAGS },
        { "open x.mid bogus", MCIERR_UNRECOGNIZED_KEYWORD },
        { "open x.mid from 0", MCIERR_UNRECOGNIZED_KEYWORD },
        { "play m from", MCIERR_MISSING_PARAMETER },
        { "play m from -1", MCIERR_BAD_INTEGER },
        { "play m from 1e3", MCIERR_BAD_INTEGER },
        { "play m from 4294967296", MCIERR_BAD_INTEGER },
        { "play m from 0 from 0", MCIERR_DUPLICATE_FLAGS },
        { "play m to 100", MCIERR_UNRECOGNIZED_KEYWORD },
        { "play m alias n", MCIERR_UNRECOGNIZED_KEYWORD },
        { "stop m now", MCIERR_UNRECOGNIZED_KEYWORD },
        { "status m", MCIERR_MISSING_PARAMETER },
        { "status m volume", MCIERR_UNRECOGNIZED_KEYWORD },
        { "status m mode length", MCIERR_UNRECOGNIZED_KEYWORD },
        { R"(status m "mode")", MCIERR_UNRECOGNIZED_KEYWORD },
        { "status all mode", MCIERR_CANNOT_USE_ALL },
        { "play all", MCIERR_CANNOT_USE_ALL },
        { "close m wait wait", MCIERR_DUPLICATE_FLAGS },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMciCommand(c.text).error, c.error);
    }
    const MciParse fine = ParseMciCommand("play m from 4294967295 notify");
    EXPECT_EQ(fine.error, 0u);
    EXPECT_EQ(fine.command.from, 4294967295u);
}

} // namespace
