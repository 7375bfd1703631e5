// The checks made on sound files before they reach SDL: the MIDI checker and the length it
// works out, the WAV checker, and the reader that refuses anything but a regular file.

#include "FileRead.h"
#include "MidiFile.h"
#include "WavFile.h"

#include "SoundFixtures.h"

#include <chrono>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::standin;
using namespace sound_fixtures;

namespace {

struct LengthCase {
    const char* name;
    Bytes file;
    std::uint64_t lastTick;
    std::uint64_t lengthMs;
};

TEST(MidiFile, LengthFollowsTheTempoMapToTheLastEventOfAnyTrack)
{
    const LengthCase cases[] = {
        { "default tempo, running status", ChordSecond(), 960, 1000 },
        { "tempo changes within the track",
            Smf(0, 96,
                { Join({ Tempo(0, 250000), Ev(0, { 0x90, 60, 100 }), Tempo(96, 1000000),
                    Ev(48, { 0x80, 60, 0 }), EndOfTrack(0) }) }),
            144, 250 + 500 },
        { "tempo track apart from the notes, notes last longest",
            Smf(1, 480,
                { Join({ Tempo(0, 600000), EndOfTrack(0) }),
                    Join({ Ev(0, { 0x90, 60, 100 }), Ev(960, { 0x80, 60, 0 }), EndOfTrack(0) }) }),
            960, 1200 },
        { "tempo change in a later track applies to all",
            Smf(1, 480,
                { Join({ Ev(0, { 0x90, 60, 100 }), Ev(960, { 0x80, 60, 0 }), EndOfTrack(0) }),
                    Join({ Tempo(480, 1000000), EndOfTrack(0) }) }),
            960, 500 + 1000 },
        { "the end-of-track delay counts",
            Smf(0, 480, { Join({ Ev(0, { 0x90, 60, 100 }), Ev(0, { 60, 0 }), EndOfTrack(1440) }) }),
            1440, 1500 },
        { "sysex, text and other chunks are passed over",
            Join({ Header(0, 1, 480), Chunk("XFIH", Text("not a track")),
                Chunk("MTrk",
                    Join({ Ev(0, { 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7 }),
                        Ev(0, Join({ { 0xFF, 0x03, 0x04 }, Text("song") })),
                        Ev(0, { 0xB0, 0x07, 100 }), Ev(480, { 0x90, 60, 100 }), EndOfTrack(0),
                        Bytes { 0xDE, 0xAD } })) }),
            480, 500 },
        { "rounded up to the next millisecond", Smf(0, 3, { EndOfTrack(1) }), 1, 167 },
        { "an empty track lasts nothing", Smf(0, 480, { Bytes {} }), 0, 0 },
        { "very long sequences are capped",
            Smf(0, 1,
                { Join({
                    Tempo(0, 0xFFFFFF),
                    EndOfTrack(0x0FFFFFFF),
                }) }),
            0x0FFFFFFF, kMaxMidiLengthMs },
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MidiInfo> info = InspectMidi(c.file);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->lastTick, c.lastTick);
        EXPECT_EQ(info->lengthMs, c.lengthMs);
    }
}

TEST(MidiFile, ReportsFormatTracksAndDivision)
{
    const auto info = InspectMidi(Smf(1, 96, { EndOfTrack(0), EndOfTrack(0), EndOfTrack(0) }));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->format, 1);
    EXPECT_EQ(info->trackCount, 3);
    EXPECT_EQ(info->ticksPerQuarter, 96);
}

struct RejectCase {
    const char* name;
    Bytes file;
};

TEST(MidiFile, RejectsMalformedFiles)
{
    const Bytes good = ChordSecond();
    const Bytes goodTrack = Join({ Ev(0, { 0x90, 60, 100 }), EndOfTrack(0) });
    const RejectCase cases[] = {
        { "empty", {} },
        { "header id only", Text("MThd") },
        { "not a MIDI file", Text("RIFF....WAVEfmt ") },
        { "header of five bytes",
            Join({ Chunk("MThd", { 0, 0, 0, 1, 1 }), Chunk("MTrk", goodTrack) }) },
        { "header of seven bytes",
            Join({ Chunk("MThd", { 0, 0, 0, 1, 1, 0xE0, 0 }), Chunk("MTrk", goodTrack) }) },
        { "format 2", Join({ Header(2, 1, 480), Chunk("MTrk", goodTrack) }) },
        { "format 0 with two tracks", Smf(0, 480, { goodTrack, goodTrack }) },
        { "no tracks", Header(1, 0, 480) },
        { "division 0", Smf(0, 0, { goodTrack }) },
        { "SMPTE timing", Smf(0, 0xE728, { goodTrack }) },
        { "too many tracks", Smf(1, 480, std::vector<Bytes>(256, EndOfTrack(0))) },
        { "fewer tracks than announced", Join({ Header(1, 2, 480), Chunk("MTrk", goodTrack) }) },
        { "track longer than the file", Bytes(good.begin(), good.end() - 1) },
        { "track length field cut", Join({ Header(0, 1, 480), Text("MTrk"), { 0, 0 } }) },
        { "other chunk with a binary id",
            Join({ Header(0, 1, 480), Chunk(std::string("\x01\x02\x03\x04"), {}),
                Chunk("MTrk", goodTrack) }) },
        { "five-byte delta time",
            Smf(0, 480, { Join({ { 0x81, 0x81, 0x81, 0x81, 0x01 }, EndOfTrack(0) }) }) },
        { "delta time cut by the track end", Smf(0, 480, { Bytes { 0x00, 0x90, 60, 100, 0x81 } }) },
        { "running status with nothing before",
            Smf(0, 480, { Join({ Ev(0, { 60, 100 }), EndOfTrack(0) }) }) },
        { "running status after a meta event",
            Smf(0, 480,
                { Join({ Ev(0, { 0x90, 60, 100 }), Tempo(0, 500000), Ev(10, { 60, 0 }),
                    EndOfTrack(0) }) }) },
        { "running status after sysex",
            Smf(0, 480,
                { Join({ Ev(0, { 0x90, 60, 100 }), Ev(0, { 0xF0, 0x01, 0xF7 }),
                    Ev(10, { 60, 0 }) }) }) },
        { "status byte as note data",
            Smf(0, 480, { Join({ Ev(0, { 0x90, 0x80, 100 }), EndOfTrack(0) }) }) },
        { "note cut by the track end although the file goes on",
            Join({ Header(1, 2, 480), Chunk("MTrk", { 0x00, 0x90, 60 }),
                Chunk("MTrk", goodTrack) }) },
        { "meta data past the track end",
            Smf(0, 480, { Bytes { 0x00, 0xFF, 0x01, 0x10, 'a', 'b' } }) },
        { "meta type with the high bit",
            Smf(0, 480, { Join({ Ev(0, { 0xFF, 0x81, 0x00 }), EndOfTrack(0) }) }) },
        { "tempo of two bytes",
            Smf(0, 480, { Join({ Ev(0, { 0xFF, 0x51, 0x02, 0x07, 0xA1 }), EndOfTrack(0) }) }) },
        { "tempo of zero", Smf(0, 480, { Join({ Tempo(0, 0), EndOfTrack(0) }) }) },
        { "end of track with data", Smf(0, 480, { Ev(0, { 0xFF, 0x2F, 0x01, 0x00 }) }) },
        { "time signature of three bytes",
            Smf(0, 480, { Join({ Ev(0, { 0xFF, 0x58, 0x03, 4, 2, 24 }), EndOfTrack(0) }) }) },
        { "sysex past the track end", Smf(0, 480, { Bytes { 0x00, 0xF0, 0x7F, 0x01 } }) },
        { "sysex escape", Smf(0, 480, { Join({ Ev(0, { 0xF7, 0x01, 0xF8 }), EndOfTrack(0) }) }) },
        { "real-time byte", Smf(0, 480, { Join({ Ev(0, { 0xF8 }), EndOfTrack(0) }) }) },
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InspectMidi(c.file).has_value());
    }
}

TEST(MidiFile, RejectsEveryTruncationAndSurvivesRandomDamage)
{
    const Bytes good = Smf(1, 480,
        { Join({ Tempo(0, 400000), Ev(0, { 0xFF, 0x58, 0x04, 4, 2, 24, 8 }), EndOfTrack(0) }),
            Join({ Ev(0, { 0xC0, 5 }), Ev(0, { 0x90, 60, 100 }), Ev(240, { 62, 100 }),
                Ev(0, { 0xE0, 0x00, 0x40 }), Ev(240, { 0x80, 60, 0 }), Ev(0, { 0x80, 62, 0 }),
                EndOfTrack(0) }) });
    ASSERT_TRUE(InspectMidi(good).has_value());
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(InspectMidi(std::span(good.data(), size)).has_value());
    }

    // Damaged copies and plain noise may pass or fail, but must be read without overrunning
    // (the sanitizers watch) and quickly.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < 20000; ++round) {
        Bytes damaged = good;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i)
            damaged[std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random)]
                = static_cast<std::uint8_t>(byte(random));
        if (const auto info = InspectMidi(damaged)) {
            EXPECT_LE(info->lengthMs, kMaxMidiLengthMs);
        }

        Bytes noise(std::uniform_int_distribution<std::size_t>(0, 300)(random));
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(byte(random));
        if (round % 2 == 0 && noise.size() >= 14) {
            const Bytes header = Header(1, 1, 96);
            std::copy(header.begin(), header.end(), noise.begin());
        }
        InspectMidi(noise);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(MidiFile, RejectsFilesAboveTheSizeLimit)
{
    Bytes big = Smf(0, 480, { EndOfTrack(0) });
    big.resize(kMaxMidiFileBytes + 1, 0); // padding after the last track
    EXPECT_FALSE(InspectMidi(big).has_value());
    big.resize(kMaxMidiFileBytes);
    EXPECT_TRUE(InspectMidi(big).has_value());
}

#ifdef KF_DATA_DIR
TEST(MidiFile, AcceptsTheGameMusicWhenItHasBeenMade)
{
    const std::string path = std::string(KF_DATA_DIR) + "/bgm.mid";
    const FileBytes file = ReadSmallFile(path, kMaxMidiFileBytes);
    if (file.status == FileStatus::NotFound)
        GTEST_SKIP() << path << " has not been made";
    ASSERT_EQ(file.status, FileStatus::Ok);
    const auto info = InspectMidi(file.bytes);
    ASSERT_TRUE(info.has_value());
    EXPECT_GT(info->lengthMs, 0u);
}
#endif

TEST(WavFile, ReadsTheFormatAndTheDuration)
{
    const auto tone = InspectWav(ToneWav(250, 440.0, 22050));
    ASSERT_TRUE(tone.has_value());
    EXPECT_EQ(tone->formatTag, 1);
    EXPECT_EQ(tone->channels, 1);
    EXPECT_EQ(tone->sampleRate, 22050u);
    EXPECT_EQ(tone->durationMs, 250u);

    // Other chunks first, one of odd length with its pad byte.
    const Bytes fmt = Join({ LittleEndian(1, 2), LittleEndian(2, 2), LittleEndian(8000, 4),
        LittleEndian(32000, 4), LittleEndian(4, 2), LittleEndian(16, 2) });
    const Bytes body
        = Join({ Text("WAVE"), Text("LIST"), LittleEndian(3, 4), Text("abc"), { 0 }, Text("fmt "),
            LittleEndian(16, 4), fmt, Text("data"), LittleEndian(3200, 4), Bytes(3200, 0) });
    const auto stereo = InspectWav(
        Join({ Text("RIFF"), LittleEndian(static_cast<std::uint32_t>(body.size()), 4), body }));
    ASSERT_TRUE(stereo.has_value());
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->durationMs, 100u);
}

TEST(WavFile, RejectsWhatTheMixerCannotPlay)
{
    const auto wav
        = [](std::uint16_t tag, std::uint16_t channels, std::uint32_t byteRate,
              std::uint32_t dataSize, std::size_t dataPresent, std::uint32_t fmtSize = 16) {
              const Bytes fmt
                  = Join({ LittleEndian(tag, 2), LittleEndian(channels, 2), LittleEndian(8000, 4),
                      LittleEndian(byteRate, 4), LittleEndian(2, 2), LittleEndian(16, 2) });
              const Bytes body = Join({ Text("WAVE"), Text("fmt "), LittleEndian(fmtSize, 4),
                  Bytes(fmt.begin(), fmt.begin() + fmtSize), Text("data"),
                  LittleEndian(dataSize, 4), Bytes(dataPresent, 0) });
              return Join(
                  { Text("RIFF"), LittleEndian(static_cast<std::uint32_t>(body.size()), 4), body });
          };
    ASSERT_TRUE(InspectWav(wav(1, 1, 16000, 160, 160)).has_value());
    const Bytes tone = ToneWav(100);
    const RejectCase cases[] = {
        { "empty", {} },
        { "RIFF but not WAVE", Join({ Text("RIFF"), LittleEndian(4, 4), Text("AVI ") }) },
        { "MIDI file", ChordSecond() },
        { "no data chunk", Bytes(tone.begin(), tone.begin() + 36) },
        { "data cut short", Bytes(tone.begin(), tone.end() - 1) },
        { "short fmt chunk", wav(1, 1, 16000, 160, 160, 14) },
        { "compressed kind the mixer lacks", wav(0x55, 1, 16000, 160, 160) },
        { "no channels", wav(1, 0, 16000, 160, 160) },
        { "no byte rate", wav(1, 1, 0, 160, 160) },
        { "no samples", wav(1, 1, 16000, 0, 0) },
        { "longer than five minutes", wav(1, 1, 1, 301, 301) },
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InspectWav(c.file).has_value());
    }
}

TEST(ReadSmallFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    ScratchFolder dir { "kf-audio" };
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = WriteFile(dir.path() / "song.mid", ChordSecond());
    const std::string empty = WriteFile(dir.path() / "empty.mid", {});
    struct Case {
        const char* name;
        std::string path;
        std::size_t limit;
        FileStatus status;
    };
    const Case cases[] = {
        { "regular file", file, 1000, FileStatus::Ok },
        { "empty file", empty, 1000, FileStatus::Ok },
        { "missing", (dir.path() / "none.mid").string(), 1000, FileStatus::NotFound },
        { "under a file", file + "/inner.mid", 1000, FileStatus::NotFound },
        { "empty name", "", 1000, FileStatus::NotFound },
        { "directory", dir.path().string(), 1000, FileStatus::NotRegular },
        { "pipe with no writer", fifo, 1000, FileStatus::NotRegular },
        { "device", "/dev/zero", 1000, FileStatus::NotRegular },
        { "over the limit", file, 10, FileStatus::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileBytes read = ReadSmallFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        if (c.status != FileStatus::Ok) {
            EXPECT_TRUE(read.bytes.empty());
        }
    }
    EXPECT_EQ(ReadSmallFile(file, 1000).bytes, ChordSecond());

    if (::geteuid() != 0) { // root reads whatever the mode says
        ASSERT_EQ(::chmod(file.c_str(), 0), 0);
        EXPECT_EQ(ReadSmallFile(file, 1000).status, FileStatus::Unreadable);
    }
}

} // namespace
