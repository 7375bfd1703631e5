#include "FaultsTest.h"

#include "Audio.h"

#include "GameState.h"
#include "HighScores.h"
#include "M_Function.h"
#include "NativePath.h"
#include "TickCount.h"
#include "Ui.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"
#include "modQuizData.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <fstream>
#include <map>
#include <unistd.h>

namespace faults {

fs::path DataFolder()
{
    return NativePath(M_Function::GetAppPath() + "data");
}

fs::path ScoreFile()
{
    return NativePath(M_Function::GetAppPath() + kScoreFile);
}

const std::vector<std::string>& MediaNames()
{
    static const std::vector<std::string> names { "bgm.mid", "pi002.wav", "pi003.wav" };
    return names;
}

fs::path PristineMedia(const std::string& name)
{
    return NativePath(M_Function::GetAppPath() + "media/" + name);
}

std::optional<std::string> ReadBytes(const fs::path& file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void RestoreDataFolder()
{
    const fs::path data = DataFolder();
    std::error_code ec;
    // A test may have left the folder or something in it read-only.
    if (fs::is_directory(fs::symlink_status(data, ec))) {
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(data, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(data, ec);
    ASSERT_FALSE(ec) << ec.message();
    fs::create_directories(data);
    for (const std::string& name : MediaNames())
        fs::copy_file(PristineMedia(name), data / name, fs::copy_options::overwrite_existing);
}

std::vector<std::string> Strays()
{
    std::vector<std::string> strays;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(DataFolder(), ec)))
        return strays;
    for (const auto& entry : fs::directory_iterator(DataFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "score.dat"
            && std::find(MediaNames().begin(), MediaNames().end(), name) == MediaNames().end())
            strays.push_back(name);
    }
    return strays;
}

std::string StartBox(int stage)
{
    static const char* const names[] = { "初級", "上級", "おまけ" };
    return std::string("ゲームスタート: ") + names[stage] + "ステージ開始！";
}

std::string EndBox(std::int32_t score, bool newBest)
{
    return "ゲームオーバー: そこまで！得点= " + std::to_string(score)
        + (newBest ? "\n最高得点更新！おめでとう！！" : "");
}

std::string ScoreBytes(std::int32_t first, std::int32_t second, std::int32_t third)
{
    return FormatScoreFile({ first, second, third });
}

Move Perfect(int)
{
    return {};
}

void WholeGame::SetUp()
{
    RestoreDataFolder();
    GameState& state = modProg::State();
    state = GameState {};
    modProg::EntryActions(state, { [] { return false; }, [] {}, 1 });
    modProg::SetRandomSource(&rnd);
    frmMain::TickSource = [this] { return now; };
    ui::SetTerminateForTesting([this] {
        ++terminated;
        if (onTerminate)
            onTerminate();
    });
    scorefile_io::Write = ::write;
    RecordSounds();
}

void WholeGame::TearDown()
{
    watcher.reset();
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w.isNull() && w->parentWidget() == nullptr)
            delete w.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::SetTerminateForTesting(nullptr);
    frmMain::TickSource = &platform::GetTickCount;
    modProg::SetRandomSource(nullptr);
    M_Function::SetServices(M_Function::DefaultServices());
    scorefile_io::Write = ::write;
    RestoreDataFolder();
}

void WholeGame::Watch()
{
    watcher = std::make_unique<ModalWatcher>();
    watcher->onDialog = [this](QDialog* dialog) {
        auto* answers = dynamic_cast<frmAnswer*>(dialog);
        if (answers == nullptr) {
            ADD_FAILURE() << "a window nobody expected: " << dialog->windowTitle().toStdString();
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return;
        }
        answers->TimerInit_Timer();
        lastAnswerList = answers->txtAnswer->toPlainText().toStdString();
        QTimer::singleShot(0, answers->cmdTitle, &QPushButton::click);
    };
}

frmTitle* WholeGame::StartUp()
{
    auto* splash = new frmInit();
    splash->show();
    splash->Timer1_Timer();
    EXPECT_TRUE(splash->isHidden()) << "the splash hides itself for good";
    auto* title = FindTopLevel<frmTitle>();
    if (title == nullptr) {
        ADD_FAILURE() << "no title window after the splash";
        return nullptr;
    }
    title->TimerInit_Timer();
    return title;
}

frmTitle* WholeGame::Play(frmTitle* title, int stage, const Player& player, const Between& between)
{
    asked = 0;
    QPointer<frmTitle> oldTitle(title);
    title->cmdLevel[static_cast<std::size_t>(stage)]->click();
    auto* game = FindTopLevel<frmMain>();
    if (game == nullptr) {
        ADD_FAILURE() << "no game window";
        return nullptr;
    }
    QPointer<frmMain> playing(game);
    game->TimerInit_Timer(); // as its 50 ms timer does

    std::map<QString, QString> kanjiOf;
    for (const WordPair& w : StageWords(static_cast<std::int16_t>(stage)))
        kanjiOf[QString::fromUtf8(w.yomi)] = QString::fromUtf8(w.kanji);

    for (int q = 0; q < kQuestionsPerGame; ++q) {
        if (playing.isNull() || modProg::State().QuestionNo != q) {
            ADD_FAILURE() << "the game stopped at question " << q + 1;
            break;
        }
        if (between)
            between(*game, q);
        EXPECT_EQ(game->lblShutsudai->text().toStdString(), std::to_string(q + 1) + "問目");
        const auto found = kanjiOf.find(game->lblYomi->text());
        if (found == kanjiOf.end()) {
            ADD_FAILURE() << "a reading not of this stage: " << game->lblYomi->text().toStdString();
            break;
        }
        QPushButton* right = nullptr;
        QPushButton* wrong = nullptr;
        for (QPushButton* b : game->cmdKanji) {
            if (b->text() == found->second)
                right = b;
            else if (wrong == nullptr)
                wrong = b;
        }
        if (right == nullptr || wrong == nullptr) {
            ADD_FAILURE() << "the board lacks the answer";
            break;
        }
        const Move move = player(q);
        now += move.thinkMs;
        ++asked;
        switch (move.answer) {
        case Answer::Right:
            right->click();
            break;
        case Answer::Wrong:
            wrong->click();
            break;
        case Answer::Pass:
            // Once the pass window has closed, a pass is no longer offered.
            (game->cmdPass->isEnabled() ? game->cmdPass : wrong)->click();
            break;
        }
    }
    if (!SpinUntil([&] { return playing.isNull() && oldTitle.isNull(); })) {
        ADD_FAILURE() << "the game window did not close";
        return nullptr;
    }
    return FindTopLevel<frmTitle>();
}

std::atomic<std::uint64_t> WholeGameWithSound::audioNow { 1'000'000 };

platform::SoundSystem& WholeGameWithSound::Sound()
{
    static platform::SoundSystem sound { [] { return audioNow.load(); } };
    return sound;
}

void WholeGameWithSound::SetUp()
{
    WholeGame::SetUp();
    M_Function::SetServices({
        [](const char* command, char* buffer, unsigned length, void* window) {
            return Sound().mciSendStringA(command, buffer, length, window);
        },
        [](const char* path, unsigned flags) { return Sound().sndPlaySoundA(path, flags); },
    });
}

void WholeGameWithSound::TearDown()
{
    M_Function::PlayMidi("");
    Sound().Flush();
    WholeGame::TearDown();
}

} // namespace faults
