// Every input kept in fuzz/corpus/ (the seeds, and every input that ever broke a rule) goes
// through the same checks as in the fuzz targets, built here with the normal compiler.

#include "MciCheck.h"
#include "MidiCheck.h"
#include "ScoreFileCheck.h"

#include "FileRead.h"
#include "HighScores.h"
#include "MidiFile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const std::string& kind)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KF_FUZZ_CORPUS) / kind))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Read(const std::string& kind, const std::string& name)
{
    return ReadAll(fs::path(KF_FUZZ_CORPUS) / kind / name);
}

TEST(FuzzCorpus, ScoreFileInputsKeepEveryRule)
{
    // The corpus is read as it is: a seed of known content gives its known scores.
    EXPECT_EQ(ParseScoreFile(Read("score_file", "defaults.dat")),
        (Scores { kDefaultBestScore, kDefaultBestScore, kDefaultBestScore }));
    EXPECT_EQ(ParseScoreFile(Read("score_file", "wrong_check.dat")), std::nullopt);

    ScratchFolder scratch("kf-corpus");
    const std::vector<fs::path> files = CorpusFiles("score_file");
    EXPECT_GE(files.size(), 10u);
    for (const fs::path& file : files)
        EXPECT_EQ(fuzz_checks::CheckScoreFileInput(ReadAll(file), scratch.path()), "")
            << file.filename();
}

TEST(FuzzCorpus, MciInputsKeepEveryRule)
{
    const fs::path workingFolder = fs::current_path();
    ScratchFolder scratch("kf-corpus");
    fuzz_checks::MciChecker checker(scratch.path());
    const std::vector<fs::path> files = CorpusFiles("mci");
    EXPECT_GE(files.size(), 10u);
    for (const fs::path& file : files)
        EXPECT_EQ(checker.Check(ReadAll(file)), "") << file.filename();
    EXPECT_EQ(fs::current_path(), workingFolder);

    // The commands had a real song to open: the checker's sample plays for a second.
    const platform::standin::FileBytes song
        = platform::standin::ReadSmallFile(scratch.path() / "song.mid", 1 << 16);
    const auto info = platform::standin::InspectMidi(song.bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->lengthMs, 1000u);
}

TEST(FuzzCorpus, MciCommandsReadByTheRules)
{
    const std::vector<fs::path> files = CorpusFiles("mci_reading");
    EXPECT_GE(files.size(), 10u);
    for (const fs::path& file : files)
        EXPECT_EQ(fuzz_checks::CheckMciReading(ReadAll(file)), "") << file.filename();
}

TEST(FuzzCorpus, MidiInputsKeepEveryRule)
{
    const std::string chord = Read("midi", "chord.mid");
    const auto info = platform::standin::InspectMidi(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(chord.data()), chord.size()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->lengthMs, 1000u);

    const std::vector<fs::path> files = CorpusFiles("midi");
    EXPECT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        const std::string bytes = ReadAll(file);
        EXPECT_EQ(fuzz_checks::CheckMidiInput(std::span<const std::uint8_t>(
                      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            "")
            << file.filename();
    }
}

} // namespace
