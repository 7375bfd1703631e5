#include "FaultsTest.h"

#include "GameState.h"
#include "HighScores.h"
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

namespace faults {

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

std::vector<std::string> WholeGame::Strays() const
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

void WholeGame::Watch()
{
    watcher = std::make_unique<ModalWatcher>();
    watcher->onDialog = [this](QDialog* dialog) {
        auto* answers = dynamic_cast<frmAnswer*>(dialog);
        if (answers == nullptr) {
            ADD_FAILURE() << "a window nobody expected: " << dialog->windowTitle().toStdString();
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return true;
        }
        answers->TimerInit_Timer();
        lastAnswerList = answers->txtAnswer->toPlainText().toStdString();
        QTimer::singleShot(0, answers->cmdTitle, &QPushButton::click);
        return true;
    };
}

frmTitle* WholeGame::StartUp()
{
    frmInit* splash = ProgramTest::StartUp();
    frmTitle* title = OpenTitleFrom(splash);
    if (title != nullptr) {
        EXPECT_TRUE(splash->isHidden()) << "the splash hides itself for good";
    }
    return title;
}

frmTitle* WholeGame::Play(frmTitle* title, int stage, const Player& player, const Between& between)
{
    asked = 0;
    QPointer<frmTitle> oldTitle(title);
    frmMain* game = ChooseStage(title, stage);
    if (game == nullptr)
        return nullptr;
    QPointer<frmMain> playing(game);
    if (!StartGame(game)) {
        if (!program.Ended())
            ADD_FAILURE() << "the game did not start";
        return nullptr;
    }

    std::map<QString, QString> kanjiOf;
    for (const WordPair& w : StageWords(static_cast<std::int16_t>(stage)))
        kanjiOf[QString::fromUtf8(w.yomi)] = QString::fromUtf8(w.kanji);

    for (int q = 0; q < kQuestionsPerGame; ++q) {
        if (between) {
            between(*game, q);
            // Whatever it opened is answered before the game goes on.
            SpinUntil([&] { return !program.BoxShown() || program.Ended(); });
        }
        if (program.Ended())
            return nullptr;
        if (playing.isNull() || State().QuestionNo != q) {
            ADD_FAILURE() << "the game stopped at question " << q + 1;
            break;
        }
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
    SpinUntil([&] { return (playing.isNull() && oldTitle.isNull()) || program.Ended(); });
    if (program.Ended())
        return nullptr;
    if (!playing.isNull()) {
        ADD_FAILURE() << "the game window did not close";
        return nullptr;
    }
    frmTitle* back = nullptr;
    if (!SpinUntil([&] { return (back = FindTopLevel<frmTitle>()) != nullptr; })) {
        ADD_FAILURE() << "no title window after the game";
        return nullptr;
    }
    return back;
}

} // namespace faults
