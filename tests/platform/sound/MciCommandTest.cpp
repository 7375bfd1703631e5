// How the command strings are read: the five commands the game sends in any spelling of
// blanks and case, quoted values taken whole, and the error number of anything else.

#include "MciCommand.h"
#include "SoundServices.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace platform;

namespace {

// Each case gives the text, the verb it must read as and the file and alias it must carry; only
// open names a file, so every other verb expects an empty file.
TEST(MciCommand, ReadsTheCommandsTheGameSends)
{
    struct Case {
        const char* text;
        MciVerb verb;
        const char* file;
        const char* alias;
    };
    // Blanks and case around keywords must not matter, and a quoted value is taken whole even when
    // it spells a keyword. Worked example for the row with /x"y: closing at the quote after /x
    // leaves y", which is no blank; closing after y leaves a tail whose quoted alias closes at the
    // end; closing later leaves m" or nothing. Only one choice reads, so the file is /x"y and the
    // alias is " type sequencer alias m".
    const Case cases[] = {
        { R"(open "/srv/kotonoha/data/bgm.mid" type sequencer alias midifile)", MciVerb::Open,
            "/srv/kotonoha/data/bgm.mid", "midifile" },
        { "play midifile from 0", MciVerb::Play, "", "midifile" },
        { "status midifile mode", MciVerb::Status, "", "midifile" },
        { "stop midifile ", MciVerb::Stop, "", "midifile" },
        { "close midifile", MciVerb::Close, "", "midifile" },
        // Keywords in any case, and any blanks between words.
        { "\t OPEN   music.mid\tTYPE  Sequencer   Alias   MidiFile  \r\n", MciVerb::Open,
            "music.mid", "MidiFile" },
        { "  Status  MIDIFILE \v\f MODE ", MciVerb::Status, "", "MIDIFILE" },
        { "PLAY midifile FROM 0", MciVerb::Play, "", "midifile" },
        // A quoted word is only ever a value, whatever it holds.
        { R"(open "/home/a b/My Music/bgm 1.mid" type sequencer alias midifile)", MciVerb::Open,
            "/home/a b/My Music/bgm 1.mid", "midifile" },
        { R"(open "/tmp/x alias evil type waveaudio/s.mid" type sequencer alias midifile)",
            MciVerb::Open, "/tmp/x alias evil type waveaudio/s.mid", "midifile" },
        { R"(open "/tmp/; rm -rf ~ & play m|$(reboot)`id`.mid" type sequencer alias m)",
            MciVerb::Open, "/tmp/; rm -rf ~ & play m|$(reboot)`id`.mid", "m" },
        { R"(open "open" type sequencer alias "alias")", MciVerb::Open, "open", "alias" },
        { R"(play "my song" from 0)", MciVerb::Play, "", "my song" },
        // The file's path may hold quotes, since a folder's name may: it runs to the quote that
        // leaves the rest of an open command.
        { R"(open "/home/a "b"/bgm.mid" type sequencer alias midifile)", MciVerb::Open,
            R"(/home/a "b"/bgm.mid)", "midifile" },
        { R"(open """ type sequencer alias midifile)", MciVerb::Open, R"(")", "midifile" },
        { R"(open ""alias"" type sequencer alias m)", MciVerb::Open, R"("alias")", "m" },
        { R"(open "/x" type sequencer alias "y/bgm.mid" type sequencer alias m)", MciVerb::Open,
            R"(/x" type sequencer alias "y/bgm.mid)", "m" },
        { R"(open "/x" type sequencer alias "y/bgm.mid" type sequencer alias "m")", MciVerb::Open,
            R"(/x" type sequencer alias "y/bgm.mid)", "m" },
        { R"(open "/x"y" type sequencer alias " type sequencer alias m")", MciVerb::Open, R"(/x"y)",
            " type sequencer alias m" },
        { R"(close "from 0")", MciVerb::Close, "", "from 0" },
    };
    // SCOPED_TRACE tags any failure with the command text, so a broken row can be found in the
    // output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MciParse parse = ParseMciCommand(c.text);
        // ASSERT rather than EXPECT: a parse error returns from the whole test, so the verb, file
        // and alias are compared only for a command that read.
        ASSERT_EQ(parse.error, 0u);
        EXPECT_EQ(parse.command.verb, c.verb);
        EXPECT_EQ(parse.command.file, c.file);
        EXPECT_EQ(parse.command.alias, c.alias);
    }
    // The parse keeps an alias's case as sent; the table expects both "MidiFile" and "MIDIFILE".
    // Case-blind matching of names is therefore checked here on its own.
    EXPECT_TRUE(EqualsIgnoringCase("MidiFile", "midifile"));
}

// A quoted word is always a value. Put where a keyword belongs, it is an unrecognized keyword,
// even when it spells that keyword.
TEST(MciCommand, AQuotedWordIsNeverAKeyword)
{
    for (const char* text :
        { R"(open x.mid "type" sequencer alias m)", R"(open x.mid type "sequencer" alias m)",
            R"(play m from "0")", R"(status m "mode")" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseMciCommand(text).error, MCIERR_UNRECOGNIZED_KEYWORD);
    }
    // The verb is no exception: a quoted first word is never read as a command, even one spelling
    // open.
    EXPECT_EQ(ParseMciCommand(R"("open" x.mid type sequencer alias m)").error,
        MCIERR_UNRECOGNIZED_COMMAND);
}

// The error number depends on how the text fails. An unknown or empty first word is an
// unrecognized command. A command cut short, or an empty quoted file or alias, is a missing
// parameter. A quote left open is no closing quote. A word out of place, a quote inside an
// unquoted word, or a value not followed by a blank are unrecognized keywords.
TEST(MciCommand, AnythingElseGetsItsErrorNumber)
{
    struct Case {
        const char* text;
        std::uint32_t error;
    };
    // Only the exact forms are accepted: open with type sequencer then alias, play from 0, and
    // status mode. So "from 500", a type other than sequencer, a missing type, or any trailing
    // word are all refused.
    const Case cases[] = {
        { "", MCIERR_UNRECOGNIZED_COMMAND },
        { " \t ", MCIERR_UNRECOGNIZED_COMMAND },
        { "launch midifile", MCIERR_UNRECOGNIZED_COMMAND },
        { "pause midifile", MCIERR_UNRECOGNIZED_COMMAND },
        { "opened x.mid", MCIERR_UNRECOGNIZED_COMMAND },
        { "open", MCIERR_MISSING_PARAMETER },
        { "open x.mid", MCIERR_MISSING_PARAMETER },
        { "open x.mid type sequencer alias", MCIERR_MISSING_PARAMETER },
        { R"(open "" type sequencer alias m)", MCIERR_MISSING_PARAMETER },
        { R"(open x.mid type sequencer alias "")", MCIERR_MISSING_PARAMETER },
        { "play", MCIERR_MISSING_PARAMETER },
        { "play m", MCIERR_MISSING_PARAMETER },
        { "status m", MCIERR_MISSING_PARAMETER },
        { R"(open "x.mid)", MCIERR_NO_CLOSING_QUOTE },
        { R"(open "x.mid"type sequencer alias m)", MCIERR_UNRECOGNIZED_KEYWORD },
        { R"(open "x"y.mid type sequencer alias m)", MCIERR_UNRECOGNIZED_KEYWORD },
        { R"(open "x.mid" type sequencer alias m")", MCIERR_UNRECOGNIZED_KEYWORD },
        { R"(open "x.mid" type sequencer alias "m)", MCIERR_NO_CLOSING_QUOTE },
        { R"(open "x.mid" "type" sequencer alias m)", MCIERR_UNRECOGNIZED_KEYWORD },
        { R"(open x"y.mid type sequencer alias m)", MCIERR_UNRECOGNIZED_KEYWORD },
        { R"(close mid"file)", MCIERR_UNRECOGNIZED_KEYWORD },
        { "open x.mid alias m", MCIERR_UNRECOGNIZED_KEYWORD },
        { "open x.mid type waveaudio alias m", MCIERR_UNRECOGNIZED_KEYWORD },
        { "open x.mid type sequencer alias m shareable", MCIERR_UNRECOGNIZED_KEYWORD },
        { "play m from 500", MCIERR_UNRECOGNIZED_KEYWORD },
        { "play m from 0 wait", MCIERR_UNRECOGNIZED_KEYWORD },
        { "play m to 100", MCIERR_UNRECOGNIZED_KEYWORD },
        { "stop m now", MCIERR_UNRECOGNIZED_KEYWORD },
        { "close m wait", MCIERR_UNRECOGNIZED_KEYWORD },
        { "status m length", MCIERR_UNRECOGNIZED_KEYWORD },
        { "status m mode mode", MCIERR_UNRECOGNIZED_KEYWORD },
    };
    // Only the error number is compared; what a failed parse leaves in its command is not checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMciCommand(c.text).error, c.error);
    }
}

} // namespace
