// The windows' own close commands on Windows, as the system delivers them to real windows:
// the close box (the system sends SC_CLOSE to the window), Alt+F4 and a window manager under
// wine (they post it), and a close from outside (taskkill posts WM_CLOSE). Only with Qt's
// windows plugin (-platform windows) do the windows have handles; the tests' wine prefix
// draws them with wine's null display driver.

#include "DesktopTest.h"

#include "GameState.h"
#include "ModalWatcher.h"
#include "ProgramEnd.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <ostream>

#include <windows.h>

namespace {

// A close as the system delivers it: a message, sent or posted.
struct Way {
    const char* name;
    UINT message;
    WPARAM command;
    bool posted;
};
constexpr Way kCloseBox { "the close box: SC_CLOSE sent", WM_SYSCOMMAND, SC_CLOSE, false };
constexpr Way kAltF4 { "Alt+F4: SC_CLOSE posted", WM_SYSCOMMAND, SC_CLOSE, true };
constexpr Way kTaskkill { "taskkill: WM_CLOSE posted", WM_CLOSE, 0, true };
constexpr Way kSentClose { "WM_CLOSE sent", WM_CLOSE, 0, false };

void Close(QWidget* window, const Way& way)
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    if (way.posted)
        PostMessageW(hwnd, way.message, way.command, 0);
    else
        SendMessageW(hwnd, way.message, way.command, 0);
}

// Closes every modal window that opens, once, in the way given, from its own event loop;
// keeps their titles. One that stays open fails the test, and is then rejected, so that the
// test ends.
class ModalCloser {
public:
    explicit ModalCloser(const Way& way)
    {
        timer_.callOnTimeout([this, way] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal == nullptr)
                return;
            if (modal == handled_) {
                if (++polls_ == 200) {
                    ADD_FAILURE() << "still open: " << modal->windowTitle().toStdString();
                    modal->reject();
                }
                return;
            }
            handled_ = modal;
            polls_ = 0;
            closed.push_back(modal->windowTitle().toStdString());
            QTimer::singleShot(0, modal, [modal, way] { Close(modal, way); });
        });
        timer_.start(5);
    }

    std::vector<std::string> closed;

private:
    QTimer timer_;
    QPointer<QDialog> handled_;
    int polls_ = 0;
};

const std::string kQuestion = "終了確認: 「ことのは札」を終了します。よろしいですか？";

class CloseBox : public ProgramTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("windows"))
            GTEST_SKIP() << "needs Qt's windows plugin: -platform windows";
    }

    // The title window filled in, or the game window at its first question.
    QWidget* OpenWindow(bool game)
    {
        frmTitle* title = OpenTitle();
        if (!game || title == nullptr)
            return title;
        frmMain* window = ChooseStage(title, 0);
        EXPECT_TRUE(StartGame(window));
        return window;
    }

    ui::SystemClose systemClose { program };
};

void PrintTo(const Way& w, std::ostream* os)
{
    *os << w.name;
}

struct WayCase {
    bool game;
    Way way;
    bool asks;
};

void PrintTo(const WayCase& c, std::ostream* os)
{
    *os << (c.game ? "game, " : "title, ") << c.way.name;
}

class CloseBoxWays : public CloseBox, public ::testing::WithParamInterface<WayCase> { };

// The player's close asks, however it comes; a close from outside ends without a question.
TEST_P(CloseBoxWays, EachWayOfClosingAWindow)
{
    const WayCase& c = GetParam();
    endExpected = !c.asks;
    ModalWatcher watcher(QMessageBox::No);
    QPointer<QWidget> window(OpenWindow(c.game));
    ASSERT_FALSE(window.isNull());
    watcher.seen.clear();
    Close(window, c.way);
    SpinUntil([&] { return !watcher.seen.empty() || terminated > 0; }, 3000);
    SpinUntil([] { return false; }, 50); // anything that might follow
    EXPECT_EQ(watcher.seen,
        c.asks ? std::vector<std::string> { kQuestion } : std::vector<std::string> {});
    EXPECT_EQ(terminated, c.asks ? 0 : 1);
    EXPECT_FALSE(window.isNull()) << "the window stays open";
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseBoxWays,
    ::testing::Values(WayCase { false, kCloseBox, true }, WayCase { true, kCloseBox, true },
        WayCase { false, kAltF4, true }, WayCase { true, kAltF4, true },
        WayCase { false, kTaskkill, false }, WayCase { true, kTaskkill, false },
        WayCase { false, kSentClose, false }));

class CloseBoxModals : public CloseBox, public ::testing::WithParamInterface<Way> { };

// A message box's close box answers as its No, or as its OK where that is its only button;
// the answer list's close box is its タイトルへ. None of them ends the program. (The main
// windows are closed with Alt+F4 here, the way of closing them that asks with or without
// the window's own handling.)
TEST_P(CloseBoxModals, EachModalWindowIsClosedWithItsCloseBox)
{
    const Way& way = GetParam();
    frmTitle* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    ModalCloser closer(way);
    Close(title, kAltF4);
    ASSERT_TRUE(SpinUntil([&] { return !closer.closed.empty(); }));
    SpinUntil([] { return false; }, 50);
    EXPECT_EQ(closer.closed, std::vector<std::string> { "終了確認" });
    EXPECT_TRUE(title->isVisible()) << "its No keeps the title window open";

    frmMain* game = ChooseStage(title, 0);
    ASSERT_NE(game, nullptr);
    QPointer<frmMain> playing(game);
    ASSERT_TRUE(StartGame(game)) << "the start message closed with its close box starts the game";
    const QString reading = game->lblYomi->text();

    Close(game, kAltF4);
    ASSERT_TRUE(SpinUntil([&] { return closer.closed.size() == 3 && !program.BoxShown(); }));
    SpinUntil([] { return false; }, 50);
    EXPECT_EQ(game->lblYomi->text(), reading) << "the same question goes on";

    while (!program.Game()->GameOver())
        game->cmdPass->click(); // the end message and the answer list, each closed
    ASSERT_TRUE(SpinUntil([&] { return playing.isNull(); }));
    EXPECT_EQ(closer.closed,
        (std::vector<std::string> {
            "終了確認", "ゲームスタート", "終了確認", "ゲームオーバー", "問題と正解" }));
    ASSERT_TRUE(SpinUntil([] { return FindTopLevel<frmTitle>() != nullptr; }))
        << "the title window comes back";
    EXPECT_EQ(terminated, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseBoxModals, ::testing::Values(kCloseBox, kAltF4));

} // namespace
