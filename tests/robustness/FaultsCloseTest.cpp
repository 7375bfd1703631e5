// A request to end the program (SIGTERM, SIGINT or SIGHUP, through the program's own signal
// handling) while a box or the answer window is open: the end is asked for at once, while
// that window is still open and without a question; the music is stopped and closed before
// it; and the score file is not touched. The best score of a game that has just ended is
// already on disk by then.

#include "FaultsTest.h"

#include "GameState.h"
#include "HighScores.h"
#include "ProgramEnd.h"
#include "frmAnswer.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QPointer>
#include <QPushButton>

#include <csignal>
#include <ostream>
#include <tuple>

namespace {

using namespace faults;

enum class Moment {
    SplashWarning, // the start-up warning that the score file is damaged
    StartMessage,
    GameExitQuestion, // the player closed the game window and is being asked
    TitleExitQuestion,
    EndMessage,
    AnswerWindow,
};

const char* Name(Moment m)
{
    switch (m) {
    case Moment::SplashWarning:
        return "SplashWarning";
    case Moment::StartMessage:
        return "StartMessage";
    case Moment::GameExitQuestion:
        return "GameExitQuestion";
    case Moment::TitleExitQuestion:
        return "TitleExitQuestion";
    case Moment::EndMessage:
        return "EndMessage";
    case Moment::AnswerWindow:
        return "AnswerWindow";
    }
    return "?";
}

void PrintTo(Moment m, std::ostream* os)
{
    *os << Name(m);
}

// The window that is open at each moment: a box by its title, or the answer window.
bool IsOpenAt(Moment m, QWidget* modal)
{
    if (m == Moment::AnswerWindow)
        return dynamic_cast<frmAnswer*>(modal) != nullptr;
    const char* title = "";
    switch (m) {
    case Moment::SplashWarning:
        title = kScoreErrorTitle;
        break;
    case Moment::StartMessage:
        title = "ゲームスタート";
        break;
    case Moment::GameExitQuestion:
    case Moment::TitleExitQuestion:
        title = "終了確認";
        break;
    case Moment::EndMessage:
        title = "ゲームオーバー";
        break;
    case Moment::AnswerWindow:
        break;
    }
    return qobject_cast<QMessageBox*>(modal) != nullptr
        && modal->windowTitle() == QString::fromUtf8(title);
}

// Whether the music is open after these MCI commands.
bool MusicOpen(const std::vector<std::string>& mci)
{
    bool open = false;
    for (const std::string& c : mci) {
        if (c.starts_with("open "))
            open = true;
        else if (c == "close midifile")
            open = false;
    }
    return open;
}

using CloseCase = std::tuple<Moment, int>;

class CloseRequest : public WholeGame, public ::testing::WithParamInterface<CloseCase> {
protected:
    void SetUp() override
    {
        endExpected = true;
        onTerminate = [this] {
            atEnd.mci = sounds.mci;
            atEnd.score = ReadBytes(ScoreFile());
            atEnd.modal = QApplication::activeModalWidget();
        };
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
        poll.start();
    }
    void TearDown() override { poll.stop(); }

    // Answers each modal window as the player would (the exit question with No); the one
    // open at the moment under test is answered only once the signal has been dealt with.
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == handled)
            return;
        handled = modal;
        if (!signalled && IsOpenAt(moment, modal)) {
            signalled = true;
            atSignal.modal = modal;
            atSignal.score = ReadBytes(ScoreFile());
            ::raise(signal);
            SpinUntil([&] { return terminated > 0; }, 3000);
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* press = box->button(QMessageBox::No);
            if (press == nullptr)
                press = box->buttons().front();
            QTimer::singleShot(0, press, &QAbstractButton::click);
        } else if (auto* answers = dynamic_cast<frmAnswer*>(modal)) {
            QTimer::singleShot(0, answers->cmdTitle, &QPushButton::click);
        }
    }

    struct Snapshot {
        std::vector<std::string> mci;
        std::optional<std::string> score;
        QWidget* modal = nullptr; // the modal window open then
    };
    ui::SystemClose systemClose { program };
    Moment moment = Moment::StartMessage;
    int signal = SIGTERM;
    bool signalled = false;
    Snapshot atSignal, atEnd;
    QTimer poll;
    QPointer<QWidget> handled;
};

const std::string kOldScores = ScoreBytes(20000, 30000, 40000);

TEST_P(CloseRequest, EndsAtOnceWithTheMusicStoppedAndTheScoresUntouched)
{
    std::tie(moment, signal) = GetParam();
    WriteBytes(ScoreFile(), moment == Moment::SplashWarning ? "damaged" : kOldScores);

    frmTitle* title = StartUp();
    if (moment == Moment::TitleExitQuestion) {
        ASSERT_NE(title, nullptr);
        title->close(); // as its close box does
    } else if (moment == Moment::GameExitQuestion) {
        ASSERT_NE(title, nullptr);
        const Between closeAfterFive = [](frmMain& game, int question) {
            if (question == 5)
                game.close();
        };
        Play(title, 0, &Perfect, closeAfterFive);
    } else if (moment != Moment::SplashWarning) {
        ASSERT_NE(title, nullptr);
        Play(title, 0, &Perfect);
    }
    SpinUntil([&] { return terminated > 0; });

    ASSERT_TRUE(signalled) << "the window of the moment opened";
    EXPECT_EQ(terminated, 1) << "the end is asked for once, at once";
    EXPECT_TRUE(atEnd.modal != nullptr && atEnd.modal == atSignal.modal)
        << "while the window is still open, and with no question";

    EXPECT_FALSE(MusicOpen(atEnd.mci)) << "no music is left open";
    const bool gameOpen = moment != Moment::SplashWarning && moment != Moment::TitleExitQuestion;
    if (gameOpen) {
        ASSERT_GE(atEnd.mci.size(), 2U);
        EXPECT_EQ(std::vector<std::string>(atEnd.mci.end() - 2, atEnd.mci.end()),
            (std::vector<std::string> { "stop midifile ", "close midifile" }))
            << "the music is stopped and closed just before the end";
    }

    EXPECT_EQ(atEnd.score, atSignal.score) << "the score file is not touched";
    if (moment == Moment::EndMessage || moment == Moment::AnswerWindow) {
        ASSERT_TRUE(atEnd.score.has_value());
        EXPECT_EQ(ParseScoreFile(*atEnd.score), (Scores { kPerfectScore, 30000, 40000 }))
            << "the new best score was saved before the end of the game was shown";
    } else {
        EXPECT_EQ(atEnd.score, moment == Moment::SplashWarning ? "damaged" : kOldScores);
    }
    EXPECT_EQ(Strays(), std::vector<std::string> {});
}

INSTANTIATE_TEST_SUITE_P(Faults, CloseRequest,
    ::testing::Combine(
        ::testing::Values(Moment::SplashWarning, Moment::StartMessage, Moment::GameExitQuestion,
            Moment::TitleExitQuestion, Moment::EndMessage, Moment::AnswerWindow),
        ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
    [](const ::testing::TestParamInfo<CloseCase>& p) {
        const int sig = std::get<1>(p.param);
        return std::string(Name(std::get<0>(p.param))) + "_"
            + (sig == SIGTERM       ? "SIGTERM"
                    : sig == SIGINT ? "SIGINT"
                                    : "SIGHUP");
    });

} // namespace
