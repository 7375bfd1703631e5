// The floor of the memory figures: the same stack as the game with none of its code.
//
//   bench_floor title
//       One window the size of the title window showing the title window's texts in the
//       same bold Mincho sizes, with plain Qt labels and buttons; no sound. Runs until ended.
//   bench_floor game SECONDS
//       The same window with the game window's texts added (the captions, a reading and the
//       36 kanji of a board), while SDL2_mixer plays data/bgm.mid through FluidSynth with
//       TimGM6mb and one sound effect; after SECONDS prints its peak resident size (VmHWM).

#include "MixerFloor.h"
#include "ProcStatus.h"
#include "modQuizData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

QFont Mincho(qreal points)
{
    QFont font;
    font.setFamilies({ QStringLiteral("IPAexMincho"), QStringLiteral("serif") });
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QLabel* Label(QWidget* parent, int x, int y, int w, int h, const QString& text, qreal points)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, h);
    label->setFont(Mincho(points));
    return label;
}

void TitleTexts(QWidget* window)
{
    Label(window, 8, 20, 485, 97, QStringLiteral("ことのは札"), 72);
    Label(window, 8, 140, 485, 25, QStringLiteral("挑戦するステージを選んでください"), 15.75);
    const QString stages[]
        = { QStringLiteral("初級"), QStringLiteral("上級"), QStringLiteral("おまけ") };
    const int records[] = { 110010, 106466, 107396 };
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(stages[i], window);
        button->setGeometry(24, 172 + 48 * i, 117, 37);
        button->setFont(Mincho(12));
        Label(window, 156, 180 + 48 * i, 153, 21, QStringLiteral("最高得点：10000"), 12);
        Label(
            window, 324, 180 + 48 * i, 153, 21, QStringLiteral("世界記録：%1").arg(records[i]), 12);
    }
    Label(window, 8, 324, 485, 25, QStringLiteral("制作　ことのは札制作チーム　2026"), 15.75);
}

void GameTexts(QWidget* window)
{
    int y = 0;
    for (const char* text :
        { "初級", "1問目", "最高得点", "10000", "得点", "0", "加算点", "+1500" })
        Label(window, 0, (y++) * 20, 100, 20, QString::fromUtf8(text), 24);
    Label(window, 0, 180, 100, 40, QStringLiteral("あたま"), 27.75);
    int i = 0;
    for (const WordPair& word : StageWords(0)) {
        if (i == 36)
            break;
        auto* button = new QPushButton(QString::fromUtf8(word.kanji), window);
        button->setGeometry(192 + 48 * (i % 6), 60 + 48 * (i / 6), 48, 48);
        button->setFont(Mincho(27.75));
        ++i;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("title") && mode != QLatin1String("game")) {
        std::fprintf(stderr, "usage: bench_floor title | game SECONDS\n");
        return 2;
    }
    QWidget window;
    window.setFixedSize(506, 359);
    TitleTexts(&window);
    QTimer end; // of the game's measure
    if (mode == QLatin1String("game")) {
        GameTexts(&window);
        if (!PlayThroughMixer(true)) {
            std::fprintf(stderr, "bench_floor: no sound: %s\n", MixerError());
            return 1;
        }
        // NOLINTNEXTLINE(cert-err34-c): scripts/bench.sh gives the number
        const int seconds = argc > 2 ? std::atoi(argv[2]) : 3;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [] {
            std::printf("hwm_kb=%ld\n", bench::StatusKb(::getpid(), "VmHWM"));
            std::fflush(stdout);
            std::_Exit(0);
        });
        end.start(seconds * 1000);
    }
    window.show();
    return QApplication::exec();
}
