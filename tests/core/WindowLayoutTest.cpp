// The table of the windows against the windows as this program draws them: every window's
// frame, size, font and colours, and every control's place, font, look and focus order; and the
// one list of names that every front end finds windows, controls and timers by.

#include "WindowLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using layout::Align;
using layout::Frame;
using layout::Kind;

struct Expected {
    Window window;
    const char* name; // with the index of an array: "cmdLevel(2)"
    Kind kind;
    int left, top, width, height;
    double points; // the font the text is drawn in, the window's where it has none of its own
    Align align;
    bool opaque, border;
    int tabIndex;
};

constexpr Align C = Align::Centre;
constexpr Align L = Align::Left;
constexpr Align R = Align::Right;

// The rows written out as the windows are drawn; the board apart, below.
const Expected kExpected[] = {
    { Window::Splash, "Picture", Kind::Picture, 0, 0, 1440, 1920, 0, C, false, false, -1 },
    { Window::Splash, "Shape1", Kind::Rectangle, 0, 0, 1455, 1935, 0, C, false, false, -1 },

    { Window::Title, "Shape1", Kind::Rectangle, 120, 180, 7335, 1755, 0, C, false, false, -1 },
    { Window::Title, "lblTitle", Kind::Label, 120, 300, 7275, 1455, 72, C, false, false, 0 },
    { Window::Title, "Label1", Kind::Label, 120, 2100, 7275, 375, 15.75, C, false, false, 1 },
    { Window::Title, "cmdLevel(0)", Kind::Button, 360, 2580, 1755, 555, 12, C, false, false, 2 },
    { Window::Title, "lblBestScore(0)", Kind::Label, 2340, 2700, 2295, 315, 12, L, true, false, 6 },
    { Window::Title, "lblWorldScore(0)", Kind::Label, 4860, 2700, 2295, 315, 12, L, true, false,
        9 },
    { Window::Title, "cmdLevel(1)", Kind::Button, 360, 3300, 1755, 555, 12, C, false, false, 3 },
    { Window::Title, "lblBestScore(1)", Kind::Label, 2340, 3420, 2295, 315, 12, L, true, false, 7 },
    { Window::Title, "lblWorldScore(1)", Kind::Label, 4860, 3420, 2295, 315, 12, L, true, false,
        10 },
    { Window::Title, "cmdLevel(2)", Kind::Button, 360, 4020, 1755, 555, 12, C, false, false, 4 },
    { Window::Title, "lblBestScore(2)", Kind::Label, 2340, 4140, 2295, 315, 12, L, true, false, 8 },
    { Window::Title, "lblWorldScore(2)", Kind::Label, 4860, 4140, 2295, 315, 12, L, true, false,
        11 },
    { Window::Title, "Label2", Kind::Label, 120, 4860, 7275, 375, 15.75, C, false, false, 5 },

    { Window::Game, "lblLevel", Kind::Label, 300, 180, 2175, 555, 24, C, true, false, 37 },
    { Window::Game, "lblShutsudai", Kind::Label, 300, 780, 2175, 555, 24, C, true, false, 45 },
    { Window::Game, "Label1", Kind::Label, 300, 1440, 2175, 375, 18, C, false, false, 41 },
    { Window::Game, "lblHiScore", Kind::Label, 300, 1860, 2175, 555, 24, R, true, true, 38 },
    { Window::Game, "Label2", Kind::Label, 300, 2520, 2175, 375, 18, C, false, false, 42 },
    { Window::Game, "lblScore", Kind::Label, 300, 2880, 2175, 555, 24, R, true, true, 39 },
    { Window::Game, "Label3", Kind::Label, 300, 3540, 2175, 375, 18, C, false, false, 43 },
    { Window::Game, "lblBonus", Kind::Label, 300, 3900, 2175, 555, 24, R, true, true, 40 },
    { Window::Game, "cmdPass", Kind::Button, 300, 4560, 2175, 675, 27.75, C, false, false, 44 },
    { Window::Game, "lblYomi", Kind::Label, 2880, 120, 4455, 615, 27.75, C, true, true, 36 },
    { Window::Game, "Shape1", Kind::Rectangle, 2880, 840, 4455, 4455, 0, C, false, false, -1 },

    { Window::Answers, "txtAnswer", Kind::TextBox, 180, 240, 5415, 3495, 15.75, C, false, false,
        0 },
    { Window::Answers, "cmdTitle", Kind::Button, 1680, 3900, 2475, 675, 15.75, C, false, false, 1 },
};

std::string NameOfRow(Window window, const layout::ControlRow& row)
{
    std::string name(NameOf(row.control));
    return ControlCount(window, row.control) > 1 ? name + "(" + std::to_string(row.index) + ")"
                                                 : name;
}

void ExpectRow(const Expected& e, const layout::ControlRow& row)
{
    EXPECT_EQ(row.kind, e.kind);
    EXPECT_EQ(row.place, (layout::Twips { e.left, e.top, e.width, e.height }));
    if (row.kind == Kind::Rectangle || row.kind == Kind::Picture)
        EXPECT_EQ(row.points, 0) << "a drawing has no text";
    else
        EXPECT_EQ(layout::PointsOf(e.window, row), e.points);
    if (row.kind == Kind::Label) {
        EXPECT_EQ(row.align, e.align);
        EXPECT_EQ(row.opaque, e.opaque);
        EXPECT_EQ(row.border, e.border);
    }
    EXPECT_EQ(row.tabIndex, e.tabIndex);
}

TEST(WindowLayout, EveryControlAsDrawn)
{
    std::set<std::pair<Window, std::string>> seen;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::string(NameOf(e.window)) + " " + e.name);
        const layout::ControlRow* found = nullptr;
        for (const layout::ControlRow& row : layout::LayoutOf(e.window).controls)
            if (NameOfRow(e.window, row) == e.name)
                found = &row;
        ASSERT_NE(found, nullptr);
        ExpectRow(e, *found);
        seen.insert({ e.window, e.name });
    }
    // The board: button i in column i mod 6 and row i div 6, the buttons touching, covering
    // the square from 2940 to 7260 across and from 900 to 5220 down.
    for (int i = 0; i < 36; ++i) {
        const Expected e { Window::Game, "cmdKanji(i)", Kind::Button, 2940 + 720 * (i % 6),
            900 + 720 * (i / 6), 720, 720, 27.75, C, false, false, i };
        SCOPED_TRACE(i);
        const layout::ControlRow* row = layout::Find(Window::Game, Control::cmdKanji, i);
        ASSERT_NE(row, nullptr);
        ExpectRow(e, *row);
        seen.insert({ Window::Game, NameOfRow(Window::Game, *row) });
    }
    EXPECT_EQ(layout::Find(Window::Game, Control::cmdKanji, 0)->place.left, 2940);
    EXPECT_EQ(layout::Find(Window::Game, Control::cmdKanji, 35)->place,
        (layout::Twips { 6540, 4500, 720, 720 }));

    // Nothing more than that.
    std::size_t rows = 0;
    for (const layout::WindowRow& window : layout::kWindows)
        rows += window.controls.size();
    EXPECT_EQ(rows, seen.size());
    EXPECT_EQ(rows, std::size(kExpected) + 36);
}

TEST(WindowLayout, TheLooksOfTheDrawings)
{
    const auto* band = layout::Find(Window::Title, Control::Shape1);
    EXPECT_EQ(band->fill, (layout::Rgb { 0, 0, 192 }));
    EXPECT_EQ(band->outline, 0);
    EXPECT_EQ(layout::Find(Window::Title, Control::lblTitle)->ink, (layout::Rgb { 255, 255, 255 }));
    const auto* frame = layout::Find(Window::Game, Control::Shape1);
    EXPECT_EQ(frame->outline, 2);
    EXPECT_FALSE(frame->fill);
    const auto* splashFrame = layout::Find(Window::Splash, Control::Shape1);
    EXPECT_EQ(splashFrame->outline, 1);
    EXPECT_FALSE(splashFrame->fill);
    // The splash's frame is drawn over its picture: later in the table.
    EXPECT_GT(splashFrame, layout::Find(Window::Splash, Control::Picture));
    // And the title's band beneath the program's name.
    EXPECT_LT(band, layout::Find(Window::Title, Control::lblTitle));
}

TEST(WindowLayout, EveryWindowAsDrawn)
{
    struct Row {
        Window window;
        Frame frame;
        int width, height;
        double points;
        std::optional<layout::Rgb> background;
        const char* caption;
        bool taskBarButton, minimizeBox, modal;
        layout::Centred centred;
    };
    const Row expected[] = {
        { Window::Splash, Frame::None, 1455, 1935, 0, layout::Rgb { 128, 128, 128 }, nullptr, false,
            false, false, layout::Centred::OnScreen },
        { Window::Title, Frame::Single, 7590, 5385, 12, std::nullopt, "Form1", true, false, false,
            layout::Centred::OnScreen },
        { Window::Game, Frame::Single, 7590, 5385, 0, std::nullopt, "Form1", true, true, false,
            layout::Centred::OnScreen },
        { Window::Answers, Frame::Dialog, 5790, 4710, 15.75, std::nullopt, "問題と正解", false,
            false, true, layout::Centred::OnOwner },
    };
    for (const Row& e : expected) {
        SCOPED_TRACE(std::string(NameOf(e.window)));
        const layout::WindowRow& w = layout::LayoutOf(e.window);
        EXPECT_EQ(w.window, e.window);
        EXPECT_EQ(w.frame, e.frame);
        EXPECT_EQ(w.width, e.width);
        EXPECT_EQ(w.height, e.height);
        EXPECT_EQ(w.points, e.points);
        EXPECT_EQ(w.background, e.background);
        EXPECT_EQ(w.caption == nullptr ? std::string("(none)") : std::string(w.caption),
            e.caption == nullptr ? std::string("(none)") : std::string(e.caption));
        EXPECT_EQ(w.taskBarButton, e.taskBarButton);
        EXPECT_EQ(w.minimizeBox, e.minimizeBox);
        EXPECT_EQ(w.modal, e.modal);
        EXPECT_EQ(w.centred, e.centred);
    }
}

TEST(WindowLayout, ControlCountIsEachArraysLength)
{
    EXPECT_EQ(ControlCount(Window::Title, Control::cmdLevel), 3);
    EXPECT_EQ(ControlCount(Window::Title, Control::lblWorldScore), 3);
    EXPECT_EQ(ControlCount(Window::Game, Control::cmdKanji), 36);
    EXPECT_EQ(ControlCount(Window::Game, Control::cmdPass), 1);
    EXPECT_EQ(ControlCount(Window::Answers, Control::cmdTitle), 1);
    EXPECT_EQ(ControlCount(Window::Title, Control::cmdKanji), 0);
    EXPECT_EQ(ControlCount(Window::Game, Control::cmdLevel), 0);
    EXPECT_EQ(ControlCount(Window::Splash, Control::cmdTitle), 0);
    EXPECT_EQ(ControlCount(Window::Game, Control::Caption), 0) << "the window's own, no control";
    EXPECT_EQ(layout::Find(Window::Game, Control::cmdKanji, 36), nullptr);
    EXPECT_EQ(layout::Find(Window::Game, Control::cmdKanji, -1), nullptr);
}

// The names the front ends know things by: the windows' own names, each once, and back again.
TEST(WindowLayout, NamesBothWays)
{
    EXPECT_EQ(NameOf(Window::Splash), "frmInit");
    EXPECT_EQ(NameOf(Window::Title), "frmTitle");
    EXPECT_EQ(NameOf(Window::Game), "frmMain");
    EXPECT_EQ(NameOf(Window::Answers), "frmAnswer");
    EXPECT_EQ(NameOf(Control::lblYomi), "lblYomi");
    EXPECT_EQ(NameOf(Control::cmdKanji), "cmdKanji");
    EXPECT_EQ(NameOf(Timer::GameInit), "TimerInit");
    EXPECT_EQ(WindowOfTimer(Timer::GameInit), Window::Game);
    EXPECT_EQ(NameOf(Timer::BGM_Check), "BGM_Check");
    EXPECT_EQ(WindowOfTimer(Timer::Timer1), Window::Splash);
    EXPECT_EQ(WindowOfTimer(Timer::AnswerInit), Window::Answers);

    for (int w = 0; w < kWindowCount; ++w)
        EXPECT_EQ(WindowNamed(NameOf(static_cast<Window>(w))), static_cast<Window>(w));
    for (int c = 0; c < kControlCount; ++c)
        EXPECT_EQ(ControlNamed(NameOf(static_cast<Control>(c))), static_cast<Control>(c));
    EXPECT_EQ(WindowNamed("title"), std::nullopt);
    EXPECT_EQ(ControlNamed("cmdkanji"), std::nullopt);
    EXPECT_EQ(ControlNamed(""), std::nullopt);

    // A timer is known by its window and its name there: no two the same.
    std::set<std::pair<Window, std::string_view>> timers;
    for (int t = 0; t < kTimerCount; ++t)
        timers.insert({ WindowOfTimer(static_cast<Timer>(t)), NameOf(static_cast<Timer>(t)) });
    EXPECT_EQ(timers.size(), static_cast<std::size_t>(kTimerCount));
}

} // namespace
