// The score file on the real disk: where it is made, what a failing disk leaves, the player's
// read-only file and links, and what a save under way is left alone by.

#include "ScoreFileOnDisk.h"
#include "DurableFile.h"
#include "HighScores.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

void WriteAll(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string kOld = FormatScoreFile({ 1, 2, 3 });
const std::string kNotSaved = "エラー: ハイスコアを保存できませんでした。";

class ScoreFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = temp.path() / "data";
        fs::create_directory(data);
        file = data / "score.dat";
        state.BestScore = { 11111, 22222, 33333 };
    }
    // Load and save as the program does, with what they tell the player kept in `warnings`.
    void Load(GameState& loaded, const ScoreFile& scores) { Note(LoadHighScores(loaded, scores)); }
    bool Save(const GameState& saved, const ScoreFile& scores)
    {
        const ScoreWarning warning = SaveHighScores(saved, scores);
        Note(warning);
        return !warning;
    }
    void Note(const ScoreWarning& warning)
    {
        if (warning)
            warnings.push_back(std::string(kScoreErrorTitle) + ": " + *warning);
    }
    std::vector<std::string> Entries(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder temp { "kf-scorefile" };
    fs::path data;
    fs::path file;
    GameState state;
    std::vector<std::string> warnings;
};

TEST_F(ScoreFileOnDisk, APlayersFolderOfAnyNameIsMadeAndKeepsTheScores)
{
    for (const char8_t* name : { u8"かな 漢字", u8"ことのは札", u8"a space" }) {
        const fs::path own = temp.path() / fs::path(name) / "kotonohafuda" / "score.dat";
        const ScoreFile scores = app::ScoreFileOnDisk(own, true);
        GameState loaded;
        Load(loaded, scores);
        EXPECT_EQ(ReadAll(own), FormatScoreFile({ 10000, 10000, 10000 })) << own;
        ASSERT_TRUE(Save(state, scores));
        Load(loaded, scores);
        EXPECT_EQ(loaded.BestScore, state.BestScore);
        EXPECT_EQ(ReadAll(own), FormatScoreFile(state.BestScore)) << "binary: CR LF as written";
    }
    EXPECT_EQ(warnings, std::vector<std::string> {});
}

TEST_F(ScoreFileOnDisk, AFailingDiskKeepsTheOldFileAndLeavesNothingBehind)
{
    using platform::WriteCall;
    const platform::WriteThrough faults[] = {
        [](const char*, std::size_t, const WriteCall&) -> std::ptrdiff_t { return -1; },
        // Half of the file, then the disk is full.
        [calls = 0](const char* bytes, std::size_t size, const WriteCall& write) mutable
        -> std::ptrdiff_t { return ++calls == 1 ? write(bytes, size / 2) : -1; },
        [](const char*, std::size_t, const WriteCall&) -> std::ptrdiff_t { return 0; },
    };
    for (const auto& fault : faults) {
        WriteAll(file, kOld);
        warnings.clear();
        EXPECT_FALSE(Save(state, app::ScoreFileOnDisk(file, false, { .write = fault })));
        EXPECT_EQ(warnings, std::vector<std::string> { kNotSaved });
        EXPECT_EQ(ReadAll(file), kOld);
        EXPECT_EQ(Entries(data), std::vector<std::string> { "score.dat" });
    }
}

TEST_F(ScoreFileOnDisk, AReadOnlyScoreFileIsNotReplaced)
{
    WriteAll(file, kOld);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
    const bool saved = Save(state, app::ScoreFileOnDisk(file));
    if (saved && std::ofstream(file, std::ios::app))
        GTEST_SKIP() << "read-only files are written here all the same (running as root)";
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(file), kOld);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

// A player keeps the score file as a link to a synced folder: the save goes through the link
// and leaves it a link.
TEST_F(ScoreFileOnDisk, ALinkedScoreFileStaysALink)
{
    const fs::path synced = temp.path() / fs::path(u8"同期 folder");
    fs::create_directory(synced);
    const fs::path kept = synced / "score.dat";
    const struct {
        const char* name;
        fs::path linkTo;
    } cases[] = {
        { "absolute", kept },
        { "relative", fs::path("..") / synced.filename() / "score.dat" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        WriteAll(kept, kOld);
        std::error_code ec;
        fs::create_symlink(c.linkTo, file, ec);
        if (ec)
            GTEST_SKIP() << "links cannot be made here: " << ec.message();
        const ScoreFile scores = app::ScoreFileOnDisk(file);
        GameState loaded;
        Load(loaded, scores);
        EXPECT_EQ(loaded.BestScore, (Scores { 1, 2, 3 })) << "read through the link";
        ASSERT_TRUE(Save(state, scores));
        EXPECT_TRUE(fs::is_symlink(file)) << "the link is kept";
        EXPECT_EQ(fs::read_symlink(file), c.linkTo);
        EXPECT_EQ(ReadAll(kept), FormatScoreFile(state.BestScore)) << "the linked file is saved";
        EXPECT_EQ(Entries(synced), std::vector<std::string> { "score.dat" });
        EXPECT_EQ(Entries(data), std::vector<std::string> { "score.dat" });
    }
    EXPECT_EQ(warnings, std::vector<std::string> {});
}

// A link whose file is not there at that moment (a drive not mounted, a synced folder not up
// yet) is the player's all the same: where the folder it points into is there, the file is
// made there through the link; where it is not, the link is left as it is, the game plays
// with the default scores, and each save says it could not be saved, until the folder is back.
TEST_F(ScoreFileOnDisk, ALinkToAMissingFileIsKept)
{
    const fs::path synced = temp.path() / fs::path(u8"同期 folder");
    const Scores defaults { 10000, 10000, 10000 };
    const struct {
        const char* name;
        fs::path linkTo;
        fs::path made; // where the file is made, when the folder is there
    } cases[] = {
        { "absolute", synced / "score.dat", synced / "score.dat" },
        { "relative", fs::path("..") / synced.filename() / "score.dat", synced / "score.dat" },
        { "through a second link", data / "second.lnk", synced / "score.dat" },
    };
    for (const bool folderThere : { true, false }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (folderThere ? ", folder there" : ", no folder"));
            fs::remove_all(synced);
            if (folderThere)
                fs::create_directory(synced);
            fs::remove(file);
            fs::remove(data / "second.lnk");
            warnings.clear();
            std::error_code ec;
            fs::create_symlink(c.linkTo, file, ec);
            if (ec)
                GTEST_SKIP() << "links cannot be made here: " << ec.message();
            fs::create_symlink(synced / "score.dat", data / "second.lnk");

            const ScoreFile scores = app::ScoreFileOnDisk(file, true);
            GameState loaded;
            Load(loaded, scores);
            EXPECT_EQ(loaded.BestScore, defaults);
            const bool saved = Save(state, scores);
            EXPECT_TRUE(fs::is_symlink(file)) << "the link is kept";
            EXPECT_EQ(fs::read_symlink(file), c.linkTo);
            EXPECT_TRUE(fs::is_symlink(data / "second.lnk"));
            EXPECT_EQ(Entries(data), (std::vector<std::string> { "score.dat", "second.lnk" }));
            if (folderThere) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(ReadAll(c.made), FormatScoreFile(state.BestScore));
                EXPECT_EQ(Entries(synced), std::vector<std::string> { "score.dat" });
                EXPECT_EQ(warnings, std::vector<std::string> {});
            } else {
                EXPECT_FALSE(saved);
                EXPECT_FALSE(fs::exists(synced)) << "no folder is made where the link points";
                EXPECT_EQ(warnings, (std::vector<std::string> { kNotSaved, kNotSaved }))
                    << "at the start, as a missing file is made at once, and after the game";
            }
        }
    }
    // The folder is back: the next save goes through the link.
    fs::create_directory(synced);
    ASSERT_TRUE(Save(state, app::ScoreFileOnDisk(file, true)));
    EXPECT_EQ(ReadAll(synced / "score.dat"), FormatScoreFile(state.BestScore));
    EXPECT_TRUE(fs::is_symlink(file));

    // Links that lead round in a loop lead nowhere: they are left, and the save fails.
    fs::remove(file);
    fs::remove(data / "second.lnk");
    fs::create_symlink("second.lnk", file);
    fs::create_symlink("score.dat", data / "second.lnk");
    EXPECT_FALSE(app::ScoreFileOnDisk(file).replace("new"));
    EXPECT_EQ(fs::read_symlink(file), "second.lnk");
    EXPECT_EQ(fs::read_symlink(data / "second.lnk"), "score.dat");
}

// A relative link is taken from the real folder it stands in, as the system takes it: with
// `data` itself a link to another folder, "../scores/score.dat" is beside that folder, not
// beside the link.
TEST_F(ScoreFileOnDisk, ARelativeLinkInALinkedFolderLeadsWhereTheSystemSays)
{
    const fs::path real = temp.path() / "real";
    fs::create_directories(real / "data");
    fs::create_directories(real / "scores");
    const fs::path kept = real / "scores" / "score.dat";
    WriteAll(kept, kOld);
    const fs::path game = temp.path() / "game";
    fs::create_directories(game);
    std::error_code ec;
    fs::create_directory_symlink(real / "data", game / "data", ec);
    if (ec)
        GTEST_SKIP() << "links cannot be made here: " << ec.message();
    const fs::path link = game / "data" / "score.dat";
    fs::create_symlink(fs::path("..") / "scores" / "score.dat", link);

    const ScoreFile scores = app::ScoreFileOnDisk(link);
    GameState loaded;
    Load(loaded, scores);
    EXPECT_EQ(loaded.BestScore, (Scores { 1, 2, 3 })) << "read through both links";
    ASSERT_TRUE(Save(state, scores));
    EXPECT_EQ(ReadAll(kept), FormatScoreFile(state.BestScore)) << "the real file is saved";
    EXPECT_TRUE(fs::is_symlink(link)) << "the link is kept";
    EXPECT_FALSE(fs::exists(game / "scores")) << "nothing is made beside the spelled path";
    EXPECT_EQ(Entries(real / "scores"), std::vector<std::string> { "score.dat" });
    EXPECT_EQ(warnings, std::vector<std::string> {});
}

// With no folder to keep them in, the scores cannot be kept, and the player is told.
TEST_F(ScoreFileOnDisk, NowhereToKeepTheScoresTellsThePlayer)
{
    const ScoreFile nowhere = app::ScoreFileOnDisk({}, true);
    GameState loaded;
    Load(loaded, nowhere);
    EXPECT_EQ(loaded.BestScore, (Scores { 10000, 10000, 10000 }));
    EXPECT_FALSE(Save(state, nowhere));
    EXPECT_EQ(warnings, (std::vector<std::string> { kNotSaved, kNotSaved }));
}

// The next start clears away what killed saves left, and nothing else: not the player's own
// files, not the new file of a save that is being written right now (by another copy of the
// program in the same folder), and nothing at all where the system cannot tell whether a save
// holds a file.
TEST_F(ScoreFileOnDisk, LeftoversAreClearedButNothingASaveOrThePlayerHolds)
{
    const std::vector<std::string> players
        = { "score.dat.backup", ".score.dat.kotonohafuda-save-mine",
              ".score.dat.kotonohafuda-save-0123456789abcde", ".other.dat.kotonohafuda-save" };
    const std::vector<std::string> leftovers
        = { ".score.dat.kotonohafuda-save", ".score.dat.kotonohafuda-save-0123456789abcdef" };
    const auto plant = [&] {
        for (const std::string& name : players)
            WriteAll(data / name, "the player's own");
        for (const std::string& name : leftovers)
            WriteAll(data / name, "the start of a save that was killed");
    };
    auto expected = players;
    std::sort(expected.begin(), expected.end());

    plant();
    const platform::SaveHooks noLocks
        = { .write = {}, .lock = [](auto, const std::function<int()>&) { return ENOLCK; } };
    platform::ClearLeftoverSaves(file, noLocks);
    EXPECT_EQ(Entries(data).size(), players.size() + leftovers.size())
        << "without locks no one can tell whether a save is alive";
    platform::ClearLeftoverSaves(file);
    EXPECT_EQ(Entries(data), expected);

    std::vector<std::string> midWrite;
    const auto clearMidWrite = [&](const char* bytes, std::size_t size,
                                   const platform::WriteCall& write) -> std::ptrdiff_t {
        const std::ptrdiff_t n = write(bytes, size);
        platform::ClearLeftoverSaves(file);
        midWrite = Entries(data);
        return n;
    };
    EXPECT_TRUE(platform::ReplaceDurably(file, kOld, { .write = clearMidWrite, .lock = {} }));
    EXPECT_EQ(midWrite.size(), players.size() + 1) << "the save under way was left alone";
    expected.push_back("score.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(data), expected);
    for (const std::string& name : players)
        EXPECT_EQ(ReadAll(data / name), "the player's own") << name;
}

} // namespace
