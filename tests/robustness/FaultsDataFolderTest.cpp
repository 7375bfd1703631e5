// A whole game with the data folder in each bad state a player's machine can leave it in:
// the best scores loaded as the splash loads them, then a game that passes the best score,
// played through the real windows. Every time the game starts, plays and ends; a score file
// that was there is never harmed; and the player is told when a best score could not be kept.
//
// Read-only modes do not stop root: as root the save goes through, and that is what the
// cases expect when the tests run as root.

#include "FaultsTest.h"

#include "GameState.h"
#include "HighScores.h"
#include "ScoreFileOnDisk.h"
#include "frmTitle.h"

#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <map>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace faults;

// Writes that fail as a full or failing disk makes them fail.
enum class WriteFault { None, NoSpace, NoSpaceAfterHalf, IoError, InterruptedOnce };

struct FaultyDisk {
    WriteFault fault = WriteFault::None;
    int writes = 0;

    std::ptrdiff_t Write(const char* data, std::size_t size, const platform::WriteCall& write)
    {
        ++writes;
        switch (fault) {
        case WriteFault::NoSpace:
            errno = ENOSPC;
            return -1;
        case WriteFault::NoSpaceAfterHalf:
            if (writes == 1)
                return write(data, size / 2);
            errno = ENOSPC;
            return -1;
        case WriteFault::IoError:
            errno = EIO;
            return -1;
        case WriteFault::InterruptedOnce:
            if (writes == 1) {
                errno = EINTR;
                return -1;
            }
            break;
        case WriteFault::None:
            break;
        }
        return write(data, size);
    }
};

// Where the fault is staged: the data folder and score file of the program, and a scratch
// folder outside them.
struct Scene {
    fs::path data;
    fs::path score;
    fs::path elsewhere;
    const GameState* state = nullptr; // the program's, once the game is over
    const FaultyDisk* disk = nullptr;
};

// What is on disk at the score file's place once the game is over.
enum class Kept {
    Untouched, // exactly what was there before the start, byte for byte
    NewBest, // a score file holding the best scores the game ended with
    Nothing, // no score file
};

const std::string kOldScores = ScoreBytes(20000, 30000, 40000);
const std::string S = StartBox(0);
const std::string E = EndBox(kPerfectScore, true);
const std::string& N = kNotSavedBox;
const std::string& D = kDamagedBox;

struct FolderCase {
    const char* name;
    std::function<void(const Scene&)> make;
    std::vector<std::string> boxes; // every box the player sees, in order
    Kept kept;
    bool rootWrites = false; // a mode that root is not held back by
    WriteFault fault = WriteFault::None;
    std::function<void(const Scene&)> check = {}; // anything further to look at afterwards
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

void Chmod(const fs::path& path, mode_t mode)
{
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

const FolderCase kCases[] = {
    { "NoDataFolder", [](const Scene& s) { fs::remove_all(s.data); }, { N, S, N, E }, Kept::Nothing,
        false, WriteFault::None,
        [](const Scene& s) { EXPECT_FALSE(fs::exists(s.data)) << "nothing makes the folder"; } },
    { "AFileInPlaceOfTheDataFolder",
        [](const Scene& s) {
            fs::remove_all(s.data);
            WriteBytes(s.data, "not a folder");
        },
        { N, S, N, E }, Kept::Nothing, false, WriteFault::None,
        [](const Scene& s) { EXPECT_EQ(ReadBytes(s.data), "not a folder"); } },
    { "ReadOnlyDataFolder",
        [](const Scene& s) {
            WriteBytes(s.score, kOldScores);
            Chmod(s.data, 0555);
        },
        { S, N, E }, Kept::Untouched, true },
    { "ReadOnlyDataFolderWithoutScoreFile", [](const Scene& s) { Chmod(s.data, 0555); },
        { N, S, N, E }, Kept::Nothing, true },
    { "ReadOnlyScoreFile",
        [](const Scene& s) {
            WriteBytes(s.score, kOldScores);
            Chmod(s.score, 0444);
        },
        { S, N, E }, Kept::Untouched, true },
    { "AFolderInPlaceOfTheScoreFile",
        [](const Scene& s) {
            fs::create_directory(s.score);
            WriteBytes(s.score / "inside.txt", "kept");
        },
        { D, S, N, E }, Kept::Untouched },
    { "ScoreFileLinksToAFileElsewhere",
        [](const Scene& s) {
            WriteBytes(s.elsewhere / "score.dat", kOldScores);
            fs::create_symlink(s.elsewhere / "score.dat", s.score);
        },
        { S, E }, Kept::NewBest, false, WriteFault::None,
        [](const Scene& s) {
            EXPECT_TRUE(fs::is_symlink(s.score)) << "the link is kept";
            EXPECT_EQ(ParseScoreFile(ReadBytes(s.elsewhere / "score.dat").value_or("")),
                s.state->BestScore)
                << "the save went through the link";
            EXPECT_EQ(s.state->BestScore[1], 30000) << "the scores were read through it";
        } },
    { "ScoreFileLinksToAMissingFile",
        [](const Scene& s) { fs::create_symlink(s.elsewhere / "gone.dat", s.score); }, { S, E },
        Kept::NewBest, false, WriteFault::None,
        [](const Scene& s) {
            EXPECT_TRUE(fs::is_symlink(s.score)) << "the link is kept";
            EXPECT_EQ(ParseScoreFile(ReadBytes(s.elsewhere / "gone.dat").value_or("")),
                s.state->BestScore)
                << "the file is made where the link points";
        } },
    { "ScoreFileLinksIntoAMissingFolder",
        [](const Scene& s) {
            fs::create_symlink(s.elsewhere / "unmounted" / "score.dat", s.score);
        },
        { N, S, N, E }, Kept::Untouched, false, WriteFault::None,
        [](const Scene& s) {
            EXPECT_FALSE(fs::exists(s.elsewhere / "unmounted")) << "no folder is made for it";
        } },
    { "DamagedScoreFile", [](const Scene& s) { WriteBytes(s.score, "12\r\nnot a score\r\n"); },
        { D, S, E }, Kept::NewBest },
    { "FullDisk", [](const Scene& s) { WriteBytes(s.score, kOldScores); }, { S, N, E },
        Kept::Untouched, false, WriteFault::NoSpace },
    { "FullDiskHalfWayThroughTheFile", [](const Scene& s) { WriteBytes(s.score, kOldScores); },
        { S, N, E }, Kept::Untouched, false, WriteFault::NoSpaceAfterHalf },
    { "FullDiskWithoutScoreFile", [](const Scene&) {}, { N, S, N, E }, Kept::Nothing, false,
        WriteFault::NoSpace },
    { "DiskError", [](const Scene& s) { WriteBytes(s.score, kOldScores); }, { S, N, E },
        Kept::Untouched, false, WriteFault::IoError },
    { "WriteInterruptedBySignal", [](const Scene& s) { WriteBytes(s.score, kOldScores); }, { S, E },
        Kept::NewBest, false, WriteFault::InterruptedOnce,
        [](const Scene& s) {
            EXPECT_GT(s.disk->writes, 1) << "the interrupted write is tried again";
        } },
};

// What is at a path, without following a link: kind, link target, and every byte of every
// file under it.
std::string Fingerprint(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status))
        return "link to " + fs::read_symlink(path, ec).string();
    if (fs::is_regular_file(status))
        return "file " + ReadBytes(path).value_or("(unreadable)");
    if (fs::is_directory(status)) {
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(path, ec))
            entries.push_back(entry.path().filename().string() + ": " + Fingerprint(entry.path()));
        std::sort(entries.begin(), entries.end());
        std::string all = "folder";
        for (const std::string& e : entries)
            all += " {" + e + "}";
        return all;
    }
    return fs::exists(status) ? "something else" : "nothing";
}

class DataFolder : public WholeGame, public ::testing::WithParamInterface<FolderCase> {
protected:
    void SetUp() override
    {
        scene.data = ProgramTest::DataFolder();
        scene.score = ScoreFile();
        scene.elsewhere = elsewhere.path();
        scene.state = &State();
        scene.disk = &disk;
    }

    ScratchFolder elsewhere { "kf-faults-elsewhere" };
    FaultyDisk disk;
    Scene scene;
};

TEST_P(DataFolder, TheGamePlaysThroughAndNothingIsLost)
{
    const FolderCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    RecordProperty("root", root ? "yes" : "no");
    c.make(scene);
    if (::testing::Test::HasFatalFailure())
        return;
    disk.fault = c.fault;
    scoreFile = app::ScoreFileOnDisk(scene.score, false,
        { .write = [this](const char* data, std::size_t size, const platform::WriteCall& write) {
            return disk.Write(data, size, write);
        } });
    const std::string before = Fingerprint(scene.score);

    Watch();
    frmTitle* title = StartUp();
    ASSERT_NE(title, nullptr) << "the program starts";
    title = Play(title, 0, &Perfect);
    ASSERT_NE(title, nullptr) << "the game ends on the title window";
    EXPECT_EQ(asked, 30);
    EXPECT_EQ(State().Score, kPerfectScore);
    EXPECT_NE(lastAnswerList.find("Q30 "), std::string::npos) << "the answer list was shown";
    ASSERT_TRUE(SpinUntil([&] { return !title->TimerInit.isActive(); }));
    EXPECT_EQ(title->lblBestScore[0]->text().toStdString(), "最高得点：110250")
        << "the best score is shown for the rest of the session";
    EXPECT_EQ(terminated, 0);

    std::vector<std::string> boxes = c.boxes;
    Kept kept = c.kept;
    if (root && c.rootWrites) {
        std::erase(boxes, N);
        kept = Kept::NewBest;
    }
    EXPECT_EQ(watcher->seen, boxes);
    for (std::size_t i = 0; i < watcher->seen.size(); ++i) {
        if (watcher->seen[i].starts_with("エラー")) {
            EXPECT_EQ(watcher->icons[i], QMessageBox::Warning);
            EXPECT_EQ(watcher->buttons[i], "OK");
        }
    }

    switch (kept) {
    case Kept::Untouched:
        EXPECT_EQ(Fingerprint(scene.score), before);
        break;
    case Kept::NewBest: {
        const auto bytes = ReadBytes(scene.score);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(ParseScoreFile(*bytes), State().BestScore);
        EXPECT_EQ(State().BestScore[0], kPerfectScore);
        break;
    }
    case Kept::Nothing:
        EXPECT_EQ(Fingerprint(scene.score), "nothing");
        break;
    }
    EXPECT_EQ(Strays(), std::vector<std::string> {}) << "no half-written file is left behind";
    if (c.check)
        c.check(scene);
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFolder, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });

// Files of the player's own beside the score file, some named much as a program might name
// its own: a start-up, a game that saves a new best score and the next start leave every one
// of them exactly as it was.
using PlayersFiles = WholeGame;

TEST_F(PlayersFiles, SurviveTheStartAGameAndItsSave)
{
    const std::map<std::string, std::string> own {
        { "score.dat.backup", ScoreBytes(1, 2, 3) },
        { "score.dat.old123", "the old scores" },
        { "score.dat.a1B2c3", "six letters and digits" },
        { "score.dat.bak", "a copy" },
        { "score.dat~", "an editor's copy" },
        { ".score.dat.swp", "an editor's swap file" },
        { "score.dat.kotonohafuda", "close to the program's own name" },
        { "notes.txt", "what I scored last week" },
    };
    for (const auto& [name, bytes] : own)
        WriteBytes(DataFolder() / name, bytes);
    const auto expectAllThere = [&](const char* when) {
        for (const auto& [name, bytes] : own)
            EXPECT_EQ(ReadBytes(DataFolder() / name), bytes) << name << " " << when;
    };

    Watch();
    frmTitle* title = StartUp();
    ASSERT_NE(title, nullptr);
    expectAllThere("after the start-up");
    title = Play(title, 0, &Perfect);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(ParseScoreFile(ReadBytes(ScoreFile()).value_or("")),
        (Scores { kPerfectScore, 10000, 10000 }))
        << "the new best score was saved";
    expectAllThere("after the save");

    GameState next;
    static_cast<void>(LoadHighScores(next, scoreFile));
    expectAllThere("after the next start");
}

} // namespace
