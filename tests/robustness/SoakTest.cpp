// Many whole games in one process, through the real windows and the real sound layer, with
// the game's clock and the sound layer's clock in the test's hands. Every game asks its 30
// questions and ends on the title window, every best score is on disk as it is in play, the
// windows do not pile up, nothing leaks, and the memory the process holds levels off: after
// the last game it is within 5 % of what it was after game 10.
//
// 100 games in the test run; KF_SOAK_GAMES=200 for the long run (scripts/soak.sh).

#include "FaultsTest.h"

#include "Audio.h"
#include "GameState.h"
#include "HighScores.h"
#include "M_Function.h"
#include "Ui.h"
#include "frmMain.h"
#include "frmTitle.h"
#include "modQuizData.h"

#include <QImage>
#include <QPainter>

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

constexpr int kBaselineGame = 10;
constexpr double kMaxGrowth = 0.05;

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

// Qt keeps every glyph it has drawn, in each size, for the life of the process. A long
// session fills that cache once with the kanji and readings of the three stages (about 2 MB,
// filling over some hundreds of games, as the answer list shows only its first lines). It is
// filled here before the first game, so that what the soak measures is what the game holds.
void FillGlyphCache()
{
    QImage image(800, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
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
}

class Soak : public WholeGameWithSound { };

TEST_F(Soak, ManyWholeGamesHoldTheirMemoryAndLoseNothing)
{
    const char* asked_for = std::getenv("KF_SOAK_GAMES");
    const int games = asked_for != nullptr ? std::atoi(asked_for) : 100;
    ASSERT_GT(games, kBaselineGame) << "KF_SOAK_GAMES must be more than " << kBaselineGame;

    std::mt19937 dice(20261213);
    const auto roll = [&](unsigned sides) { return static_cast<unsigned>(dice() % sides); };
    // Mostly right, some wrong, some passes, answered anywhere from at once to slowly.
    const Player player = [&](int) {
        const unsigned r = roll(100);
        const Answer a = r < 75 ? Answer::Right : r < 88 ? Answer::Wrong : Answer::Pass;
        return Move { a, 300 + roll(9000) };
    };
    // Now and then a timer of the game window runs out before the answer comes.
    const Between timers = [&](frmMain& game, int) {
        switch (roll(12)) {
        case 0:
            game.TimerBonus_Timer();
            break;
        case 1:
            game.TimerPass_Timer();
            break;
        case 2:
            audioNow += 70'000; // the tune has played out
            game.BGM_Check_Timer();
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
        const std::int32_t bestBefore = modProg::State().BestScore[static_cast<std::size_t>(stage)];
        title = Play(title, stage, player, timers);
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(asked, 30);
        const std::int32_t score = modProg::State().Score;
        ASSERT_EQ(watcher->seen,
            (std::vector<std::string> { StartBox(stage), EndBox(score, score > bestBefore) }));
        watcher->seen.clear();
        watcher->icons.clear();
        watcher->buttons.clear();

        const auto saved = ReadBytes(ScoreFile());
        ASSERT_TRUE(saved.has_value());
        ASSERT_EQ(ParseScoreFile(*saved), modProg::State().BestScore) << "the disk keeps up";

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (g == 1)
            windows = QApplication::topLevelWidgets().size();
        ASSERT_EQ(QApplication::topLevelWidgets().size(), windows) << "no window is left over";

        if (g % 10 == 0 || g == games) {
            Sound().Flush();
            last = Measure();
            if (g == kBaselineGame)
                baseline = last;
            std::printf("soak: after game %d resident %ld KiB, heap in use %zu bytes\n", g,
                last.residentKiB, last.heapBytes);
        }
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(Strays(), std::vector<std::string> {});

    const auto Growth = [](double before, double after) { return (after - before) / before; };
    const double resident
        = Growth(static_cast<double>(baseline.residentKiB), static_cast<double>(last.residentKiB));
    const double heap
        = Growth(static_cast<double>(baseline.heapBytes), static_cast<double>(last.heapBytes));
    std::printf("soak: %d games in %.1f s; after game %d -> after game %d: resident %ld -> %ld "
                "KiB (%+.2f %%), heap in use %zu -> %zu bytes (%+.2f %%)\n",
        games, seconds, kBaselineGame, games, baseline.residentKiB, last.residentKiB,
        resident * 100.0, baseline.heapBytes, last.heapBytes, heap * 100.0);
    RecordProperty("games", games);
    RecordProperty("resident_kib_baseline", static_cast<int>(baseline.residentKiB));
    RecordProperty("resident_kib_last", static_cast<int>(last.residentKiB));
    EXPECT_LE(resident, kMaxGrowth) << "resident memory levels off";
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer counts the bytes in use exactly; glibc's figure (shown above without the
    // sanitizer) leaves out other threads' arenas and counts blocks its caches hold.
    EXPECT_LE(heap, kMaxGrowth) << "the heap in use levels off";
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "nothing unreachable is left";
#endif
}

} // namespace
