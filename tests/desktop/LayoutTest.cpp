// Every window against its control table: places (twips / 15), texts when loaded, fonts,
// frames and focus order.

#include "Layout.h"
#include "DesktopTest.h"
#include "Style.h"
#include "WindowLayout.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// One expected control: a name for the trace, the widget, its place in twips, its text and its
// size in points.
struct Where {
    const char* name;
    QWidget* widget;
    int left, top, width, height;
    const char* text; // nullptr: no text to check
    qreal points; // 0: the window's own font
};

// A place in twips becomes pixels through TwipsRect, e.g. 300, 180, 2175, 555 gives 20, 12, 145,
// 37 at 15 twips a pixel; text is read only from labels and buttons, so other kinds compare as
// empty; a size in points also demands bold.
void ExpectPlaces(const std::vector<Where>& places)
{
    for (const Where& p : places) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.widget, nullptr);
        EXPECT_EQ(p.widget->geometry(), ui::TwipsRect(p.left, p.top, p.width, p.height));
        // isVisibleTo checks that the widget would show with its window, even while the window
        // itself is not shown.
        EXPECT_TRUE(p.widget->isVisibleTo(p.widget->window()));
        if (p.text != nullptr) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(p.widget))
                text = label->text();
            else if (auto* button = qobject_cast<QPushButton*>(p.widget))
                text = button->text();
            EXPECT_EQ(text.toStdString(), p.text);
        }
        if (p.points > 0) {
            EXPECT_DOUBLE_EQ(p.widget->font().pointSizeF(), p.points);
            EXPECT_TRUE(p.widget->font().bold());
        }
    }
}

// Walks the focus chain from first until it wraps back to first, keeping only widgets that take
// Tab focus; first is kept whatever its own policy.
std::vector<QWidget*> FocusChain(QWidget* first)
{
    std::vector<QWidget*> chain { first };
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
    return chain;
}

// The window as core's table draws it: every row a widget of the window, found by its name,
// at its place, in its font, with its look; nothing the table does not name.
void ExpectAsItsTable(QWidget* form, Window window)
{
    // Each failure is traced to the window's name, and to the row below.
    SCOPED_TRACE(std::string(NameOf(window)));
    const layout::WindowRow& table = layout::LayoutOf(window);
    EXPECT_EQ(form->objectName().toStdString(), NameOf(window));
    // The window's size in pixels comes from the table's width and height through Px.
    EXPECT_EQ(form->size(), QSize(ui::Px(table.width), ui::Px(table.height)));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
    EXPECT_EQ(bool(form->windowFlags() & Qt::WindowMinimizeButtonHint), table.minimizeBox);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->isModal(), table.modal);
    for (const layout::ControlRow& row : table.controls) {
        SCOPED_TRACE(std::string(NameOf(row.control)) + " " + std::to_string(row.index));
        // Each row's control is found in the form by window, control and index.
        QWidget* widget = ui::ControlOf(form, { window, row.control, row.index });
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), form);
        EXPECT_EQ(widget->geometry(),
            ui::TwipsRect(row.place.left, row.place.top, row.place.width, row.place.height));
        EXPECT_TRUE(widget->isVisibleTo(form));
        // Rectangles and pictures have no text, so their font is not checked.
        const double points = layout::PointsOf(window, row);
        if (row.kind != layout::Kind::Rectangle && row.kind != layout::Kind::Picture) {
            EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), points);
            EXPECT_TRUE(widget->font().bold());
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->autoFillBackground(), row.opaque);
            EXPECT_EQ(label->frameShape(), row.border ? QFrame::Box : QFrame::NoFrame);
            // Left and Right map to themselves; any other alignment in the table is expected as
            // horizontal centering.
            const Qt::Alignment align = row.align == layout::Align::Left ? Qt::AlignLeft
                : row.align == layout::Align::Right                      ? Qt::AlignRight
                                                                         : Qt::AlignHCenter;
            EXPECT_TRUE(label->alignment() & align);
        }
        // Only buttons and text boxes take Tab focus; labels and shapes must not.
        EXPECT_EQ(bool(widget->focusPolicy() & Qt::TabFocus),
            row.kind == layout::Kind::Button || row.kind == layout::Kind::TextBox);
    }
    // Counting the form's direct widget children shows an extra widget, one the table does not
    // name, as a mismatch; non-widget children such as timers are not counted.
    int widgets = 0;
    for (QObject* child : form->children())
        widgets += child->isWidgetType() ? 1 : 0;
    // kBoardSize is one past the last board index, so this lookup must find nothing.
    EXPECT_EQ(widgets, static_cast<int>(table.controls.size()));
    // Found by name, an index past an array's end is no control.
    EXPECT_EQ(ui::ControlOf(form, { window, Control::cmdKanji, kBoardSize }), nullptr);
}

using Layout = ProgramTest;

TEST_F(Layout, EveryWindowAsItsTable)
{
    frmInit& splash = *StartUp();
    ExpectAsItsTable(&splash, Window::Splash);
    splash.Timer1_Timer();
    ASSERT_TRUE(SpinUntil([] { return FindTopLevel<frmTitle>() != nullptr; }));
    ExpectAsItsTable(FindTopLevel<frmTitle>(), Window::Title);
    ExpectAsItsTable(ChooseStage(FindTopLevel<frmTitle>(), 0), Window::Game);
}

TEST_F(Layout, GameWindowAsLoaded)
{
    frmMain& w = *ChooseStage(OpenTitle(), 0);
    EXPECT_EQ(w.size(), QSize(506, 359));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    EXPECT_EQ(w.windowTitle(), "Form1");
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // Four corners of the 6 by 6 board: buttons are 720 twips square and touch, so five steps put
    // the last column and row 3600 twips further on, 2940 to 6540 and 900 to 4500.
    ExpectPlaces({
        { "lblLevel", w.lblLevel, 300, 180, 2175, 555, "", 24 },
        { "lblShutsudai", w.lblShutsudai, 300, 780, 2175, 555, "", 24 },
        { "Label1", w.Label1, 300, 1440, 2175, 375, "最高得点", 18 },
        { "lblHiScore", w.lblHiScore, 300, 1860, 2175, 555, "", 24 },
        { "Label2", w.Label2, 300, 2520, 2175, 375, "得点", 18 },
        { "lblScore", w.lblScore, 300, 2880, 2175, 555, "", 24 },
        { "Label3", w.Label3, 300, 3540, 2175, 375, "加算点", 18 },
        { "lblBonus", w.lblBonus, 300, 3900, 2175, 555, "", 24 },
        { "cmdPass", w.cmdPass, 300, 4560, 2175, 675, "パス", 27.75 },
        { "lblYomi", w.lblYomi, 2880, 120, 4455, 615, "", 27.75 },
        { "Shape1", w.Shape1, 2880, 840, 4455, 4455, nullptr, 0 },
        { "cmdKanji(0)", w.cmdKanji[0], 2940, 900, 720, 720, "", 27.75 },
        { "cmdKanji(5)", w.cmdKanji[5], 6540, 900, 720, 720, "", 27.75 },
        { "cmdKanji(30)", w.cmdKanji[30], 2940, 4500, 720, 720, "", 27.75 },
        { "cmdKanji(35)", w.cmdKanji[35], 6540, 4500, 720, 720, "", 27.75 },
    });
    // Before the deal, every board button is enabled and blank.
    for (QPushButton* b : w.cmdKanji) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->text().isEmpty());
    }
    EXPECT_TRUE(w.cmdPass->isEnabled());
    for (QLabel* l : { w.lblHiScore, w.lblScore, w.lblBonus, w.lblYomi })
        EXPECT_EQ(l->frameShape(), QFrame::Box);
    EXPECT_EQ(w.lblLevel->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(w.lblScore->alignment() & Qt::AlignRight);
    EXPECT_TRUE(w.lblYomi->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(w.lblLevel->autoFillBackground());
    EXPECT_FALSE(w.Label1->autoFillBackground());
    // At load only TimerInit runs; the pass, bonus and music timers start later.
    EXPECT_TRUE(w.TimerInit.isActive());
    EXPECT_FALSE(w.TimerPass.isActive());
    EXPECT_FALSE(w.TimerBonus.isActive());
    EXPECT_FALSE(w.BGM_Check.isActive());

    // The chain is walked from the first board button, so it lists the 36 buttons and pass in Tab
    // order and nothing else.
    const auto chain = FocusChain(w.cmdKanji[0]);
    ASSERT_EQ(chain.size(), 37U) << "the 36 board buttons, then the pass button";
    for (std::size_t i = 0; i < 36; ++i)
        EXPECT_EQ(chain[i], w.cmdKanji[i]);
    EXPECT_EQ(chain[36], w.cmdPass);
    // No button is default or auto default, so Enter on the window presses no button of its own
    // accord.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault() || b->autoDefault());
}

TEST_F(Layout, TitleWindowAsLoaded)
{
    StartUp()->Timer1_Timer();
    ASSERT_NE(FindTopLevel<frmTitle>(), nullptr);
    frmTitle& w = *FindTopLevel<frmTitle>();
    EXPECT_EQ(w.size(), QSize(506, 359));
    EXPECT_EQ(w.windowTitle(), "Form1");
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The title window's own font is 12 points, which its level buttons and score labels share.
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 12);
    std::vector<Where> places {
        { "Shape1", w.Shape1, 120, 180, 7335, 1755, nullptr, 0 },
        { "lblTitle", w.lblTitle, 120, 300, 7275, 1455, "ことのは札", 72 },
        { "Label1", w.Label1, 120, 2100, 7275, 375, "挑戦するステージを選んでください", 15.75 },
        { "Label2", w.Label2, 120, 4860, 7275, 375, nullptr, 15.75 },
    };
    // The three level rows are 720 twips apart, at 2580, 3300 and 4020, and each row's score
    // labels sit 120 twips lower than its button.
    for (std::size_t i = 0; i < 3; ++i) {
        const int top = 2580 + 720 * static_cast<int>(i);
        places.push_back({ "cmdLevel", w.cmdLevel[i], 360, top, 1755, 555, "", 12 });
        places.push_back(
            { "lblBestScore", w.lblBestScore[i], 2340, top + 120, 2295, 315, "最高得点：", 12 });
        places.push_back(
            { "lblWorldScore", w.lblWorldScore[i], 4860, top + 120, 2295, 315, "世界記録：", 12 });
        EXPECT_TRUE(w.lblBestScore[i]->autoFillBackground());
    }
    ExpectPlaces(places);
    EXPECT_EQ(w.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Label2's text is on a single line.
    EXPECT_FALSE(w.Label2->text().contains('\n'));
    EXPECT_TRUE(w.TimerInit.isActive());
    EXPECT_EQ(FocusChain(w.cmdLevel[0]),
        (std::vector<QWidget*> { w.cmdLevel[0], w.cmdLevel[1], w.cmdLevel[2] }));
}

TEST_F(Layout, AnswerAndSplashWindowsAsLoaded)
{
    frmInit& splash = *StartUp();
    // The splash is one pixel wider and taller than its 96 by 128 picture.
    EXPECT_EQ(splash.size(), QSize(97, 129));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.Timer1.interval(), 3000);
    EXPECT_TRUE(splash.Timer1.isActive());
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(128, 128, 128));
    const QImage picture(QStringLiteral(":/images/splash.bmp"));
    EXPECT_EQ(picture.size(), QSize(96, 128));

    // The answer list as it opens after a game, before it fills itself.
    bool seen = false;
    // The answer list is modal, so it is checked from the watcher while it is open.
    ModalWatcher watcher;
    watcher.onDialog = [&](QDialog* dialog) {
        auto& a = *static_cast<frmAnswer*>(dialog);
        EXPECT_EQ(a.size(), QSize(386, 314));
        EXPECT_EQ(a.windowTitle(), "問題と正解");
        EXPECT_TRUE(a.isModal());
        EXPECT_DOUBLE_EQ(a.font().pointSizeF(), 15.75);
        EXPECT_EQ(a.txtAnswer->geometry(), ui::TwipsRect(180, 240, 5415, 3495));
        EXPECT_EQ(a.txtAnswer->toPlainText(), "Text1");
        EXPECT_FALSE(a.txtAnswer->isReadOnly());
        EXPECT_EQ(a.txtAnswer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(a.cmdTitle->geometry(), ui::TwipsRect(1680, 3900, 2475, 675));
        EXPECT_EQ(a.cmdTitle->text(), "タイトルへ");
        // Neither default nor auto default, so Enter does not leave the list.
        EXPECT_FALSE(a.cmdTitle->isDefault() || a.cmdTitle->autoDefault());
        ExpectAsItsTable(&a, Window::Answers);
        seen = true;
        // Queued so the click runs inside the dialog's own loop and takes the program back to the
        // title.
        QTimer::singleShot(0, a.cmdTitle, &QPushButton::click);
        return true;
    };
    splash.Timer1_Timer();
    ASSERT_TRUE(SpinUntil([] { return FindTopLevel<frmTitle>() != nullptr; }));
    frmMain* game = ChooseStage(FindTopLevel<frmTitle>(), 0);
    ASSERT_TRUE(StartGame(game));
    while (!program.Game()->GameOver())
        game->cmdPass->click();
    // The game is ended by passing every question, which opens the answer list; the test waits
    // until the checks above have run.
    EXPECT_TRUE(SpinUntil([&] { return seen; }));
}

TEST_F(Layout, MinchoResolvesToABoldJapaneseSerifFace)
{
    // QFontInfo reports the face the font system resolved for the request, not the family that was
    // asked for.
    const QFontInfo info(ui::Mincho(24));
    const QString family = info.family();
    EXPECT_TRUE(family.contains("Mincho", Qt::CaseInsensitive) || family.contains("明朝"))
        << family.toStdString();
    EXPECT_TRUE(info.bold());
}

} // namespace

namespace {

// The widget kinds the windows draw text in, for the weight tests below.
enum class Kind { Label, Button, TextBox };

// A text drawn black on white in a widget of the kind the windows use.
QImage Drawn(Kind kind, const QString& text, const QFont& font, const QSize& size)
{
    // Every background role is white and every text role black, so the only dark pixels are the
    // text's.
    QPalette blackOnWhite;
    for (auto role : { QPalette::Window, QPalette::Button, QPalette::Base })
        blackOnWhite.setColor(role, Qt::white);
    for (auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
        blackOnWhite.setColor(role, Qt::black);
    std::unique_ptr<QWidget> widget;
    switch (kind) {
    case Kind::Label: {
        auto label = std::make_unique<ui::HeavyLabel>(text);
        label->setAlignment(Qt::AlignCenter);
        widget = std::move(label);
        break;
    }
    case Kind::Button:
        widget = std::make_unique<ui::HeavyButton>(text);
        break;
    case Kind::TextBox: {
        auto box = std::make_unique<QPlainTextEdit>(text);
        box->setFont(font);
        box->setFrameShape(QFrame::NoFrame);
        // The text box gets its font before KeepBold is applied, and again below with the other
        // kinds.
        ui::KeepBold(box.get());
        widget = std::move(box);
        break;
    }
    }
    widget->setFont(font);
    widget->resize(size);
    widget->setPalette(blackOnWhite);
    // grab renders the widget offscreen without showing it.
    return widget->grab().toImage();
}

// Dark pixels, as the eye would count them.
int DarkPixels(const QImage& image)
{
    // A pixel counts as dark below gray 96; the lighter edges of smoothed glyphs do not count.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    return dark;
}

// How much of the image the ink covers, 0 to 1, counting part-covered pixels in part: the
// same text covers the same share at any scale.
double InkCover(const QImage& image)
{
    // Each pixel adds its darkness: white adds 0, black 1, gray 128 about 0.5; dividing by the
    // area gives the share.
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    return ink / (static_cast<double>(image.width()) * image.height());
}

// The texts that keep their bold by drawing outlines on a scaled screen, of every kind, with
// the widget sizes of the windows.
const struct BoldText {
    // Each size is the pixel size of the widget in its window, e.g. the title's 7275 by 1455 twips
    // gives 485 by 97, and a board button's 720 twips gives 48 by 48.
    Kind kind;
    qreal points;
    const char* text;
    QSize size;
} kBoldTexts[] = {
    { Kind::Label, 72, "ことのは札", { 485, 97 } },
    { Kind::Label, 24, "110250", { 145, 37 } },
    { Kind::Label, 27.75, "みことのり", { 297, 41 } },
    { Kind::Button, 27.75, "鯨", { 48, 48 } },
    { Kind::Button, 12, "初級", { 117, 37 } },
    { Kind::Label, 12, "最高得点：10000", { 153, 21 } },
    { Kind::TextBox, 15.75, "Q1 あたま ・・・ 頭", { 340, 60 } },
    { Kind::TextBox, 15.75, "＜問題と正解＞", { 340, 60 } },
    { Kind::TextBox, 15.75, "Q7 はがね ・・・ 鋼", { 340, 60 } },
};

TEST_F(Layout, TextStaysBoldAtEverySize)
{
#ifdef _WIN32
    GTEST_SKIP() << "the figures are those of the Linux font engine; under wine the glyphs are "
                    "wine's, not Windows' (the screenshots show the weight there)";
#endif
    // Glyphs over 64 device pixels are drawn as outlines, which lose the synthetic bold of a
    // Mincho face without a bold of its own: the 72-point title at 100 %, and every text at
    // 200 % (run again under QT_SCALE_FACTOR=2), the answer list's text box among them.
    for (const BoldText& c : kBoldTexts) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.points << " pt");
        QFont regular = ui::Mincho(c.points);
        regular.setBold(false);
        const QString text = QString::fromUtf8(c.text);
        // Dark pixels of the bold text over those of the same text drawn regular in the same
        // widget; e.g. 2000 against 1000 gives 2.0, inside the range accepted below.
        const double ratio
            = static_cast<double>(DarkPixels(Drawn(c.kind, text, ui::Mincho(c.points), c.size)))
            / DarkPixels(Drawn(c.kind, text, regular, c.size));
        // Bold drawn from bitmaps has 1.7 to 2.7 times the ink of regular text here; a text
        // that lost its bold under scaling keeps only about 1.5 times (offscreen; on a real
        // screen it is lost entirely).
        EXPECT_GT(ratio, 1.6) << "as heavy as bold text of a size drawn from bitmaps";
        // The upper bound fails a text made bold a second time on top of its own bold.
        EXPECT_LT(ratio, 3.5) << "not bold twice over";
    }
}

// The ink of each bold text at this process's scale, one figure a line.
std::string BoldInkHere()
{
    // One figure a line, in table order, so the two runs can be read back side by side.
    std::ostringstream figures;
    for (const BoldText& c : kBoldTexts)
        figures << InkCover(Drawn(c.kind, QString::fromUtf8(c.text), ui::Mincho(c.points), c.size))
                << '\n';
    return figures.str();
}

TEST_F(Layout, BoldTextHasTheSameWeightAtEveryScale)
{
#ifdef _WIN32
    GTEST_SKIP() << "the figures are those of the Linux font engine; under wine the glyphs are "
                    "wine's, not Windows' (the screenshots show the weight there)";
#endif
    // The run at 200 % below: it only reports.
    if (const char* report = std::getenv("KF_BOLD_INK_REPORT")) {
        // The child run started below writes its figures to the file named in the variable and
        // returns without comparing.
        std::ofstream(report) << BoldInkHere();
        return;
    }
    // The figures compared are those at scale 1 against those at scale 2.
    ASSERT_EQ(qApp->devicePixelRatio(), 1.0) << "the comparison starts from 100 %";
    // The report goes into the fixture's folder, where the parent reads it after the child ends.
    const std::string report = (folder.path() / "ink-200.txt").string();
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("KF_BOLD_INK_REPORT"), QString::fromStdString(report));
    scaled.setProcessEnvironment(environment);
    scaled.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The same test binary is run again on this test alone, with QT_SCALE_FACTOR=2 and the report
    // path in its environment.
    scaled.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=Layout.BoldTextHasTheSameWeightAtEveryScale") });
    // The child run gets at most 60 seconds, and must exit with 0 for its figures to be read.
    ASSERT_TRUE(scaled.waitForFinished(60'000));
    ASSERT_EQ(scaled.exitCode(), 0);

    // The figures are read in table order from both runs; a short file fails on its first missing
    // figure.
    std::istringstream at100(BoldInkHere());
    std::ifstream at200(report);
    for (const BoldText& c : kBoldTexts) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.points << " pt");
        double ink100 = 0, ink200 = 0;
        ASSERT_TRUE(at100 >> ink100);
        ASSERT_TRUE(at200 >> ink200);
        std::printf("bold ink of %s at %.2f pt: %.2f %% at 100 %%, %.2f %% at 200 %% (%.2fx)\n",
            c.text, c.points, ink100 * 100, ink200 * 100, ink200 / ink100);
        // A text passes if its ink at 200 % is within a tenth of its ink at 100 %, e.g. 12 % and
        // 13 % give 1.08.
        EXPECT_NEAR(ink200 / ink100, 1.0, 0.10) << "as heavy at 200 % as at 100 %";
    }
}

} // namespace
