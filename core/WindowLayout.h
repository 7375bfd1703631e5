#pragma once
// The program's windows as they are drawn, the same for every front end: each window's frame,
// size, font and colours, and each of its controls' kind, place, font and look, a row per
// control (an array of controls has a row per index). Places are in twips, 1/1440 inch: 15 to
// a pixel at 96 dpi, 20 to a point; a window's size is that of its client area, and a control
// is placed within it by left, top, width and height. Every font is the bold Mincho.

#include "GameState.h"
#include "Program.h"
#include "ProgramView.h"
#include "WindowTexts.h"
#include "WordList.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace layout {

enum class Frame {
    None, // no border, no title bar: the whole window is its client area
    Single, // a thin single border, the title bar with the system menu and the close box
    Dialog, // a dialog frame, the title bar with the close box only
};
enum class Centred { OnScreen, OnOwner };

enum class Kind {
    Label,
    Button,
    TextBox, // several lines, with a vertical scroll bar always shown
    Rectangle,
    Picture, // the window's picture, drawn unscaled from its top left corner
};
enum class Align { Left, Centre, Right };

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Twips&) const = default;
};

struct ControlRow {
    Control control = Control::Caption;
    int index = 0; // within its array; 0 for a single control
    Kind kind = Kind::Label;
    Twips place {};
    double points = 0; // its own font's size; 0: the window's font, or none (a drawing)
    Align align = Align::Centre; // of a label's text; a button's is always centred
    bool opaque = false; // a label's background: the window's colour, or what lies beneath
    bool border = false; // a label's single border, one pixel wide
    std::optional<Rgb> ink {}; // a label's text colour, where it is not the system's
    std::optional<Rgb> fill {}; // a rectangle's solid fill
    int outline = 0; // a rectangle's outline in pixels, in the window-text colour; 0: none
    int tabIndex = -1; // the focus order; -1: a drawing, which has none
    bool operator==(const ControlRow&) const = default;
};

struct WindowRow {
    Window window = Window::Splash;
    Frame frame = Frame::None;
    int width = 0; // the client area, in twips
    int height = 0;
    double points = 0; // the window's font; 0: none (every control has a font of its own)
    std::optional<Rgb> background {}; // where it is not the system's dialog colour
    const char* caption = nullptr; // as loaded, until the program sets it; none without a frame
    bool taskBarButton = false;
    bool minimizeBox = false; // never a maximize box: every window keeps its size
    bool modal = false;
    Centred centred = Centred::OnScreen;
    std::span<const ControlRow> controls {};
};

namespace rows {

inline constexpr Rgb kWhite { 255, 255, 255 };

// The splash: its picture of 96 × 128 pixels, framed by a line drawn over it.
inline constexpr std::array kSplash {
    ControlRow {
        .control = Control::Picture, .kind = Kind::Picture, .place = { 0, 0, 1440, 1920 } },
    ControlRow { .control = Control::Shape1,
        .kind = Kind::Rectangle,
        .place = { 0, 0, 1455, 1935 },
        .outline = 1 },
};

// The title: the band with the program's name, the prompt, a row for each stage 720 twips
// apart (its button, and level with it its best score and its record), and the credit.
inline constexpr auto kTitle = [] {
    std::array<ControlRow, 4 + 3 * kStageCount> all {};
    std::size_t n = 0;
    all[n++] = { .control = Control::Shape1,
        .kind = Kind::Rectangle,
        .place = { 120, 180, 7335, 1755 },
        .fill = Rgb { 0, 0, 192 } };
    all[n++] = { .control = Control::lblTitle,
        .place = { 120, 300, 7275, 1455 },
        .points = 72,
        .ink = kWhite,
        .tabIndex = 0 };
    all[n++] = { .control = Control::Label1,
        .place = { 120, 2100, 7275, 375 },
        .points = 15.75,
        .tabIndex = 1 };
    for (int i = 0; i < kStageCount; ++i) {
        const int top = 2580 + 720 * i;
        all[n++] = { .control = Control::cmdLevel,
            .index = i,
            .kind = Kind::Button,
            .place = { 360, top, 1755, 555 },
            .tabIndex = 2 + i };
        all[n++] = { .control = Control::lblBestScore,
            .index = i,
            .place = { 2340, top + 120, 2295, 315 },
            .align = Align::Left,
            .opaque = true,
            .tabIndex = 6 + i };
        all[n++] = { .control = Control::lblWorldScore,
            .index = i,
            .place = { 4860, top + 120, 2295, 315 },
            .align = Align::Left,
            .opaque = true,
            .tabIndex = 9 + i };
    }
    all[n++] = { .control = Control::Label2,
        .place = { 120, 4860, 7275, 375 },
        .points = 15.75,
        .tabIndex = 5 };
    return all;
}();

// The game: the left column from top to bottom, then the reading asked, the board's frame and
// the board, row by row, its buttons touching.
inline constexpr auto kGame = [] {
    std::array<ControlRow, 11 + kBoardSize> all {};
    std::size_t n = 0;
    const auto value = [](Control control, int top, bool framed, Align align, int tab) {
        return ControlRow { .control = control,
            .place = { 300, top, 2175, 555 },
            .points = 24,
            .align = align,
            .opaque = true,
            .border = framed,
            .tabIndex = tab };
    };
    const auto caption = [](Control control, int top, int tab) {
        return ControlRow {
            .control = control, .place = { 300, top, 2175, 375 }, .points = 18, .tabIndex = tab
        };
    };
    all[n++] = value(Control::lblLevel, 180, false, Align::Centre, 37);
    all[n++] = value(Control::lblShutsudai, 780, false, Align::Centre, 45);
    all[n++] = caption(Control::Label1, 1440, 41);
    all[n++] = value(Control::lblHiScore, 1860, true, Align::Right, 38);
    all[n++] = caption(Control::Label2, 2520, 42);
    all[n++] = value(Control::lblScore, 2880, true, Align::Right, 39);
    all[n++] = caption(Control::Label3, 3540, 43);
    all[n++] = value(Control::lblBonus, 3900, true, Align::Right, 40);
    all[n++] = { .control = Control::cmdPass,
        .kind = Kind::Button,
        .place = { 300, 4560, 2175, 675 },
        .points = 27.75,
        .tabIndex = 44 };
    all[n++] = { .control = Control::lblYomi,
        .place = { 2880, 120, 4455, 615 },
        .points = 27.75,
        .opaque = true,
        .border = true,
        .tabIndex = 36 };
    all[n++] = { .control = Control::Shape1,
        .kind = Kind::Rectangle,
        .place = { 2880, 840, 4455, 4455 },
        .outline = 2 };
    for (int i = 0; i < kBoardSize; ++i)
        all[n++] = { .control = Control::cmdKanji,
            .index = i,
            .kind = Kind::Button,
            .place
            = { 2940 + 720 * (i % kBoardColumns), 900 + 720 * (i / kBoardColumns), 720, 720 },
            .points = 27.75,
            .tabIndex = i };
    return all;
}();

// The answer list: the list in its text box, and the way back to the title.
inline constexpr std::array kAnswers {
    ControlRow { .control = Control::txtAnswer,
        .kind = Kind::TextBox,
        .place = { 180, 240, 5415, 3495 },
        .tabIndex = 0 },
    ControlRow { .control = Control::cmdTitle,
        .kind = Kind::Button,
        .place = { 1680, 3900, 2475, 675 },
        .tabIndex = 1 },
};

} // namespace rows

// Every window, in the order of the enum.
inline constexpr std::array<WindowRow, kWindowCount> kWindows {
    WindowRow { .window = Window::Splash,
        .frame = Frame::None,
        .width = 1455,
        .height = 1935,
        .background = Rgb { 128, 128, 128 },
        .controls = rows::kSplash },
    WindowRow { .window = Window::Title,
        .frame = Frame::Single,
        .width = 7590,
        .height = 5385,
        .points = 12,
        .caption = kLoadedCaption,
        .taskBarButton = true,
        .controls = rows::kTitle },
    WindowRow { .window = Window::Game,
        .frame = Frame::Single,
        .width = 7590,
        .height = 5385,
        .caption = kLoadedCaption,
        .taskBarButton = true,
        .minimizeBox = true,
        .controls = rows::kGame },
    WindowRow { .window = Window::Answers,
        .frame = Frame::Dialog,
        .width = 5790,
        .height = 4710,
        .points = 15.75,
        .caption = kAnswerListTitle,
        .modal = true,
        .centred = Centred::OnOwner,
        .controls = rows::kAnswers },
};

constexpr const WindowRow& LayoutOf(Window window)
{
    return kWindows.at(static_cast<std::size_t>(window));
}

// The row of that control of the window at that index, or null where it has none.
constexpr const ControlRow* Find(Window window, Control control, int index = 0)
{
    for (const ControlRow& row : LayoutOf(window).controls)
        if (row.control == control && row.index == index)
            return &row;
    return nullptr;
}

// The font a control's text is drawn in, in points: its own or its window's.
constexpr double PointsOf(Window window, const ControlRow& row)
{
    return row.points > 0 ? row.points : LayoutOf(window).points;
}

} // namespace layout

// How many of that control the window has: an array's length, 1 for a single control, 0 where
// the window has none (and for Caption, the window's own title, which is no control).
constexpr int ControlCount(Window window, Control control)
{
    int count = 0;
    for (const layout::ControlRow& row : layout::LayoutOf(window).controls)
        count += row.control == control ? 1 : 0;
    return count;
}

// The lists and the table agree: each window's row stands at its enum, each array's rows are
// indexed 0 to its length less one, and no window names a control twice at one index.
static_assert([] {
    for (std::size_t w = 0; w < layout::kWindows.size(); ++w) {
        const layout::WindowRow& window = layout::kWindows[w];
        if (window.window != static_cast<Window>(w))
            return false;
        for (const layout::ControlRow& row : window.controls) {
            if (row.control == Control::Caption || row.index < 0
                || row.index >= ControlCount(window.window, row.control)
                || layout::Find(window.window, row.control, row.index) != &row)
                return false;
        }
    }
    return true;
}());
