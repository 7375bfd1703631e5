// A whole game with the real sound layer when a media file is missing or damaged: the game
// plays through silently where it must, with no crash, no hang and no box but its own, and
// the music check that runs every second leaves a tune that never opened alone.

#include "FaultsTest.h"

#include "GameState.h"
#include "HighScores.h"
#include "WinmmStandIn.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <atomic>
#include <chrono>
#include <ostream>
#include <random>
#include <sys/stat.h>
#include <tuple>

namespace {

using namespace faults;

enum class Damage {
    Missing,
    Empty,
    CutInHalf,
    RandomBytes,
    HeaderThenNoise, // the file's own header, then noise in place of the sound
    Folder,
    NamedPipe,
    OverSizeLimit, // the file's own start, padded (sparsely) past the 16 MiB the player reads
};

const char* Name(Damage d)
{
    switch (d) {
    case Damage::Missing:
        return "Missing";
    case Damage::Empty:
        return "Empty";
    case Damage::CutInHalf:
        return "CutInHalf";
    case Damage::RandomBytes:
        return "RandomBytes";
    case Damage::HeaderThenNoise:
        return "HeaderThenNoise";
    case Damage::Folder:
        return "Folder";
    case Damage::NamedPipe:
        return "NamedPipe";
    case Damage::OverSizeLimit:
        return "OverSizeLimit";
    }
    return "?";
}

void PrintTo(Damage d, std::ostream* os)
{
    *os << Name(d);
}

const Damage kDamages[] = { Damage::Missing, Damage::Empty, Damage::CutInHalf, Damage::RandomBytes,
    Damage::HeaderThenNoise, Damage::Folder, Damage::NamedPipe, Damage::OverSizeLimit };

void Spoil(const fs::path& file, Damage damage)
{
    const std::string good = ReadBytes(file).value_or("");
    ASSERT_FALSE(good.empty()) << file;
    std::mt19937 noise(20261213);
    const auto Noise = [&](std::size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = static_cast<char>(noise() & 0xFF);
        return bytes;
    };
    // RIFF/WAVE with its format and data chunk headers; MThd and the first MTrk header.
    const std::size_t header = file.extension() == ".wav" ? 44 : 22;
    switch (damage) {
    case Damage::Missing:
        fs::remove(file);
        break;
    case Damage::Empty:
        WriteBytes(file, "");
        break;
    case Damage::CutInHalf:
        WriteBytes(file, good.substr(0, good.size() / 2));
        break;
    case Damage::RandomBytes:
        WriteBytes(file, Noise(good.size()));
        break;
    case Damage::HeaderThenNoise:
        WriteBytes(file, good.substr(0, header) + Noise(good.size() - header));
        break;
    case Damage::Folder:
        fs::remove(file);
        fs::create_directory(file);
        WriteBytes(file / "inside", good);
        break;
    case Damage::NamedPipe:
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        break;
    case Damage::OverSizeLimit:
        fs::resize_file(file, std::uintmax_t { 17 } * 1024 * 1024);
        break;
    }
}

// The answer of the sound layer itself to "status midifile mode".
std::string MusicMode(platform::SoundServices& sound)
{
    char mode[16] = {};
    const std::uint32_t error
        = sound.mciSendStringA("status midifile mode", mode, sizeof mode, nullptr);
    return error != 0 ? "error " + std::to_string(error) : std::string(mode);
}

// Mostly right, with two wrong answers and two passes, so that both sounds are asked for.
Move Mixed(int question)
{
    if (question == 3 || question == 17)
        return { Answer::Wrong, 2500 };
    if (question == 9 || question == 24)
        return { Answer::Pass, 3000 };
    return {};
}

using MediaCase = std::tuple<std::string, Damage>;

class Media : public WholeGameWithSound, public ::testing::WithParamInterface<MediaCase> { };

TEST_P(Media, TheGamePlaysThroughSilentlyWhereItMust)
{
    const auto& [name, damage] = GetParam();
    Spoil(DataFolder() / name, damage);
    if (::testing::Test::HasFatalFailure())
        return;
    const bool musicSpoiled = name == "bgm.mid";
    const int stage = static_cast<int>(damage) % kStageCount;

    Watch();
    frmTitle* title = StartUp();
    ASSERT_NE(title, nullptr);

    // Three times in the game (before questions 6, 16 and 26) the tune has long played out
    // when the music check comes round: the sound layer's clock jumps ten minutes.
    // The sound thread carries out each answer's sound before the next question.
    std::vector<std::string> modes;
    bool deviceOpened = false;
    const auto check = [&](frmMain& game, int question) {
        played->Flush();
        deviceOpened = deviceOpened || played->DeviceOpen();
        if (question % 10 != 5)
            return;
        audioNow += 600'000;
        modes.push_back(MusicMode(*played));
        game.BGM_Check_Timer();
        modes.push_back(MusicMode(*played));
    };
    title = Play(title, stage, &Mixed, check);
    ASSERT_NE(title, nullptr) << "the game ends on the title window";
    EXPECT_EQ(asked, 30);
    const std::int32_t score = State().Score;
    EXPECT_GT(score, kDefaultBestScore);
    EXPECT_EQ(watcher->seen, (std::vector<std::string> { StartBox(stage), EndBox(score, true) }))
        << "no box but the game's own";
    EXPECT_TRUE(deviceOpened) << "the sounds that are whole still reach the sound device";
    EXPECT_EQ(terminated, 0);

    const std::string never = "error " + std::to_string(platform::MCIERR_INVALID_DEVICE_NAME);
    const std::vector<std::string> expected = musicSpoiled
        ? std::vector<std::string>(6, never)
        : std::vector<std::string> { "stopped", "playing", "stopped", "playing", "stopped",
              "playing" };
    EXPECT_EQ(modes, expected) << "a tune that played out starts again; one that never opened "
                                  "is left alone";
    EXPECT_EQ(MusicMode(*played), never) << "the music is closed when the game ends";
    media.CheckMidiLoop();
    EXPECT_EQ(MusicMode(*played), never) << "the check does not open it again";

    const auto flushStart = std::chrono::steady_clock::now();
    played->Flush();
    EXPECT_LT(std::chrono::steady_clock::now() - flushStart, std::chrono::seconds(4))
        << "the sound thread has carried out every request";

    const auto saved = ReadBytes(ScoreFile());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(ParseScoreFile(*saved), State().BestScore) << "the best score is saved";
}

INSTANTIATE_TEST_SUITE_P(Faults, Media,
    ::testing::Combine(::testing::ValuesIn(MediaNames()), ::testing::ValuesIn(kDamages)),
    [](const ::testing::TestParamInfo<MediaCase>& p) {
        std::string file = std::get<0>(p.param);
        file.erase(file.find('.'), 1);
        return file + "_" + Name(std::get<1>(p.param));
    });

} // namespace
