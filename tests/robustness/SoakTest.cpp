// Many whole games in one process, through the real windows and the real sound layer, with
// the game's clock and the sound layer's clock in the test's hands. Every game asks its 30
// questions and ends on the title window, every best score is on disk as it is in play, the
// windows do not pile up, nothing leaks, and nothing grows: once the warm-up games are over,
// the heap in use grows by no more than a bound a game, and resident memory stays within 5 %
// of what it was after the warm-up.
//
// Every game loads the tune at its start, and some play it out and load it again. A growth of
// a kilobyte or so for each tune loaded is the size of fault this is there to catch: it hides
// inside a percentage of the heap, but not inside a bound per game.
//
// 100 games in the test run; KF_SOAK_GAMES=1000 for the long run (scripts/soak.sh).

#include "FaultsTest.h"

#include "GameState.h"
#include "HighScores.h"
#include "Style.h"
#include "WinmmStandIn.h"
#include "frmMain.h"
#include "frmTitle.h"
#include "modQuizData.h"

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
void __sanitizer_purge_allocator();
std::size_t __sanitizer_get_current_allocated_bytes();
int __lsan_do_recoverable_leak_check();

// AddressSanitizer holds freed blocks back to catch late use, and records the allocation
// stack of every block; through libraries built without frame pointers those stacks come out
// ever different. Both grow with every game and would read as growth of the program, so this
// test keeps the allocation site only and reuses freed blocks at once. Overruns and leaks are
// found as before (ASAN_OPTIONS given in the environment still has the last word).
const char* __asan_default_options()
{
    return "malloc_context_size=2:quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

// Fontconfig reaches its own caches through offsets that the leak checker cannot follow,
// and frees them at exit; between games they would read as lost.
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
}
#endif

namespace {

using namespace faults;

// Qt's caches of drawn glyphs go on filling, ever more slowly, for a couple of hundred games
// even after FillGlyphCache (up to 260 bytes a game at first): the long run measures after
// that, and holds the heap to kMaxBytesPerGame; a shorter run measures after a fifth of its
// games and allows kMaxFillingBytesPerGame. Either catches a kilobyte lost for every tune.
constexpr int kLongRunWarmUp = 200;
constexpr double kMaxBytesPerGame = 64;
constexpr double kMaxFillingBytesPerGame = 512;
constexpr double kMaxResidentGrowth = 0.05;

struct Memory {
    long residentKiB = 0; // /proc/self/statm
    std::size_t heapBytes = 0; // held by the program's allocations
};

// The memory the process holds once freed blocks have gone back to the allocator; under
// AddressSanitizer, once its quarantine of freed blocks has been emptied too.
Memory Measure()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#else
    ::malloc_trim(0);
#endif
    Memory m;
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    m.residentKiB = resident * (::sysconf(_SC_PAGESIZE) / 1024);
#if defined(__SANITIZE_ADDRESS__)
    m.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
    m.heapBytes = ::mallinfo2().uordblks;
#endif
    return m;
}

// Qt keeps every glyph it has drawn, in each size and at each fraction of a pixel it was
// placed at, for the life of the process. A long session fills that cache once with the kanji
// and readings of the three stages (about 2 MB, filling over some hundreds of games, as the
// answer list shows only its first lines). It is filled here before the first game, so that
// what the soak measures is what the game holds: every word in the labels' sizes, and in the
// answer list's text box as its first lines place them (after "Q1 " and the rest, each of a
// width of its own, and wrapped where the box wraps them).
void FillGlyphCache()
{
    constexpr int kShownQuestions = 6; // before the answer list is scrolled
    QImage image(800, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QString answerLines;
    for (const qreal size : { 27.75, 24.0, 18.0, 15.75 }) {
        painter.setFont(ui::Mincho(size));
        for (std::int16_t stage = 0; stage < kStageCount; ++stage) {
            for (const WordPair& w : StageWords(stage)) {
                for (const char* text : { w.kanji, w.yomi }) {
                    for (const Qt::Alignment align : { Qt::AlignLeft, Qt::AlignHCenter })
                        painter.drawText(
                            image.rect(), static_cast<int>(align), QString::fromUtf8(text));
                }
            }
        }
    }
    for (std::int16_t stage = 0; stage < kStageCount; ++stage) {
        for (const WordPair& w : StageWords(stage)) {
            for (int question = 1; question <= kShownQuestions; ++question)
                answerLines += QStringLiteral("Q%1 %2 ・・・ %3\n")
                                   .arg(question)
                                   .arg(QString::fromUtf8(w.yomi), QString::fromUtf8(w.kanji));
        }
    }
    // As wide as the answer list's, which wraps a long line before its kanji.
    QPlainTextEdit box(answerLines);
    box.setFont(ui::Mincho(15.75));
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::KeepBold(&box);
    box.resize(ui::Px(5415), box.fontMetrics().lineSpacing() * 2 * (box.blockCount() + 2));
    box.show();
    box.repaint();
}

class Soak : public WholeGameWithSound { };

TEST_F(Soak, ManyWholeGamesHoldTheirMemoryAndLoseNothing)
{
    const char* asked_for = std::getenv("KF_SOAK_GAMES");
    const int games = asked_for != nullptr ? std::atoi(asked_for) : 100;
    const bool longRun = games >= 2 * kLongRunWarmUp;
    const int warmUp = longRun ? kLongRunWarmUp : std::max(10, games / 5 / 10 * 10);
    const double maxBytesPerGame = longRun ? kMaxBytesPerGame : kMaxFillingBytesPerGame;
    ASSERT_GE(games, 20) << "KF_SOAK_GAMES must be at least 20";

    std::mt19937 dice(20261213);
    const auto roll = [&](unsigned sides) { return static_cast<unsigned>(dice() % sides); };
    // Mostly right, some wrong, some passes, answered anywhere from at once to slowly.
    const Player player = [&](int) {
        const unsigned r = roll(100);
        const Answer a = r < 75 ? Answer::Right : r < 88 ? Answer::Wrong : Answer::Pass;
        return Move { a, 300 + roll(9000) };
    };
    // The tune the game started is loaded before the first answer (the sound thread could
    // otherwise drop a start that the game's end makes pointless), and now and then it plays
    // out and is loaded again. Now and then a timer of the game window runs out before the
    // answer comes.
    int loads = 0;
    const Between timers = [&](frmMain& game, int question) {
        if (question == 0) {
            played->Flush();
            ++loads;
        }
        switch (roll(40)) {
        case 0:
        case 1:
        case 2:
            game.TimerBonus_Timer();
            break;
        case 3:
        case 4:
        case 5:
            game.TimerPass_Timer();
            break;
        case 6:
            audioNow += 70'000; // the tune has played out
            game.BGM_Check_Timer();
            played->Flush();
            ++loads;
            break;
        default:
            break;
        }
    };

    FillGlyphCache();
    Watch();
    frmTitle* title = StartUp();
    ASSERT_NE(title, nullptr);
    qsizetype windows = 0;
    Memory baseline, last;
    const auto start = std::chrono::steady_clock::now();
    for (int g = 1; g <= games; ++g) {
        SCOPED_TRACE(testing::Message() << "game " << g);
        const int stage = g % kStageCount;
        const std::int32_t bestBefore = State().BestScore[static_cast<std::size_t>(stage)];
        title = Play(title, stage, player, timers);
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(asked, 30);
        const std::int32_t score = State().Score;
        ASSERT_EQ(watcher->seen,
            (std::vector<std::string> { StartBox(stage), EndBox(score, score > bestBefore) }));
        watcher->seen.clear();
        watcher->icons.clear();
        watcher->buttons.clear();

        const auto saved = ReadBytes(ScoreFile());
        ASSERT_TRUE(saved.has_value());
        ASSERT_EQ(ParseScoreFile(*saved), State().BestScore) << "the disk keeps up";

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (g == 1)
            windows = QApplication::topLevelWidgets().size();
        ASSERT_EQ(QApplication::topLevelWidgets().size(), windows) << "no window is left over";

        if (g % 10 == 0 || g == games) {
            // The last effect may still be playing, its sound held; measured without it.
            played->sndPlaySoundA(nullptr, 0);
            played->Flush();
            last = Measure();
            if (g == warmUp)
                baseline = last;
            std::printf("soak: after game %d resident %ld KiB, heap in use %zu bytes\n", g,
                last.residentKiB, last.heapBytes);
        }
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(Strays(), std::vector<std::string> {});

    const int measured = games - warmUp;
    const double resident = static_cast<double>(last.residentKiB - baseline.residentKiB)
        / static_cast<double>(baseline.residentKiB);
    const double heapPerGame
        = (static_cast<double>(last.heapBytes) - static_cast<double>(baseline.heapBytes))
        / measured;
    std::printf("soak: %d games, %d tunes loaded, in %.1f s; after game %d -> after game %d: "
                "resident %ld -> %ld KiB (%+.2f %%), heap in use %zu -> %zu bytes (%+.1f bytes "
                "a game)\n",
        games, loads, seconds, warmUp, games, baseline.residentKiB, last.residentKiB,
        resident * 100.0, baseline.heapBytes, last.heapBytes, heapPerGame);
    RecordProperty("games", games);
    RecordProperty("resident_kib_baseline", static_cast<int>(baseline.residentKiB));
    RecordProperty("resident_kib_last", static_cast<int>(last.residentKiB));
    RecordProperty("heap_bytes_per_game", static_cast<int>(heapPerGame));
    EXPECT_LE(resident, kMaxResidentGrowth) << "resident memory levels off";
    EXPECT_LE(heapPerGame, maxBytesPerGame) << "the heap in use does not grow with the games";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "nothing unreachable is left";
#endif
}

} // namespace
