#pragma once
// What a front end shows on the program's behalf: its windows, their controls and timers, and
// message boxes. The program (Program.h) decides everything and acts only through this view;
// the front end draws, runs the timers and hands every event back to the program. Nothing
// here waits: a box is shown and the program goes on once the front end says it was closed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program's windows, controls and timers, each listed once with the name that every front
// end knows it by: the desktop's widgets carry these names, the page's elements too, and the
// enums below are made from the same lists, so that a name can never stand for another one.
// Each list goes X(enum, ...) in the enum's order.

// The windows: the enum, then the window's name. The splash stays, hidden, once it has handed
// over; the answer list comes up modal over the game window.
#define KF_WINDOWS(X)                                                                              \
    X(Splash, frmInit)                                                                             \
    X(Title, frmTitle)                                                                             \
    X(Game, frmMain)                                                                               \
    X(Answers, frmAnswer)

// The controls by their names in the windows. Those that show a text or take a press come
// first; an array of controls (cmdLevel, lblBestScore, lblWorldScore, cmdKanji) is told apart
// by its index. Caption is the window's own title, no control of its own; Shape1 (a drawn
// rectangle) and Picture (the splash's picture) neither show a text nor take a press.
#define KF_CONTROLS(X)                                                                             \
    X(Caption)                                                                                     \
    /* the title window */                                                                         \
    X(lblTitle)                                                                                    \
    X(Label1) /* the prompt on the title window; "最高得点" on the game window */              \
    X(cmdLevel)                                                                                    \
    X(lblBestScore)                                                                                \
    X(lblWorldScore)                                                                               \
    X(Label2) /* the credit on the title window; "得点" on the game window */                    \
    /* the game window */                                                                          \
    X(lblLevel)                                                                                    \
    X(lblShutsudai)                                                                                \
    X(lblHiScore)                                                                                  \
    X(lblScore)                                                                                    \
    X(Label3)                                                                                      \
    X(lblBonus)                                                                                    \
    X(cmdPass)                                                                                     \
    X(lblYomi)                                                                                     \
    X(cmdKanji)                                                                                    \
    /* the answer list */                                                                          \
    X(txtAnswer)                                                                                   \
    X(cmdTitle)                                                                                    \
    /* drawn only */                                                                               \
    X(Shape1)                                                                                      \
    X(Picture)

// The windows' timers: the enum, the window that runs it and its name there. Started, a timer
// ticks every interval until it is stopped; starting a running one begins a full interval
// again.
#define KF_TIMERS(X)                                                                               \
    X(Timer1, Splash, Timer1) /* the splash's three seconds */                                     \
    X(TitleInit, Title, TimerInit) /* each window's wait before it fills itself */                 \
    X(GameInit, Game, TimerInit)                                                                   \
    X(TimerPass, Game, TimerPass) /* the pass window, the gain display, the music check */         \
    X(TimerBonus, Game, TimerBonus)                                                                \
    X(BGM_Check, Game, BGM_Check)                                                                  \
    X(AnswerInit, Answers, TimerInit)

#define KF_ENUM_FIRST(value, ...) value,
#define KF_NAME_LAST_OF_2(value, name) std::string_view(#name),
#define KF_NAME_OF_1(value) std::string_view(#value),
#define KF_WINDOW_OF_TIMER(value, window, name) Window::window,
#define KF_NAME_LAST_OF_3(value, window, name) std::string_view(#name),

enum class Window { KF_WINDOWS(KF_ENUM_FIRST) };
enum class Control { KF_CONTROLS(KF_ENUM_FIRST) };
enum class Timer { KF_TIMERS(KF_ENUM_FIRST) };

inline constexpr std::array kWindowNames { KF_WINDOWS(KF_NAME_LAST_OF_2) };
inline constexpr std::array kControlNames { KF_CONTROLS(KF_NAME_OF_1) };
inline constexpr std::array kTimerNames { KF_TIMERS(KF_NAME_LAST_OF_3) };
inline constexpr std::array kTimerWindows { KF_TIMERS(KF_WINDOW_OF_TIMER) };

#undef KF_ENUM_FIRST
#undef KF_NAME_LAST_OF_2
#undef KF_NAME_OF_1
#undef KF_WINDOW_OF_TIMER
#undef KF_NAME_LAST_OF_3

inline constexpr int kWindowCount = static_cast<int>(kWindowNames.size());
inline constexpr int kControlCount = static_cast<int>(kControlNames.size());
inline constexpr int kTimerCount = static_cast<int>(kTimerNames.size());
// Whoever counts windows or timers up to the last of each finds the same counts.
static_assert(static_cast<int>(Window::Answers) == kWindowCount - 1);
static_assert(static_cast<int>(Timer::AnswerInit) == kTimerCount - 1);

// The window's name, the control's name in its window, the timer's name in its window.
constexpr std::string_view NameOf(Window window)
{
    return kWindowNames.at(static_cast<std::size_t>(window));
}
constexpr std::string_view NameOf(Control control)
{
    return kControlNames.at(static_cast<std::size_t>(control));
}
constexpr std::string_view NameOf(Timer timer)
{
    return kTimerNames.at(static_cast<std::size_t>(timer));
}
// The window that runs the timer.
constexpr Window WindowOfTimer(Timer timer)
{
    return kTimerWindows.at(static_cast<std::size_t>(timer));
}

// Back from a name, as a press comes back from a front end that names its controls: none
// where no window or control has that name.
constexpr std::optional<Window> WindowNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kWindowNames.size(); ++i)
        if (kWindowNames[i] == name)
            return static_cast<Window>(i);
    return std::nullopt;
}
constexpr std::optional<Control> ControlNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kControlNames.size(); ++i)
        if (kControlNames[i] == name)
            return static_cast<Control>(i);
    return std::nullopt;
}

// One control of one window.
struct Place {
    Window window {};
    Control control {};
    int index = 0;
    bool operator==(const Place&) const = default;
};

enum class BoxIcon { None, Question, Warning };
// How a box was closed: one of its buttons, or its own close box.
enum class BoxAnswer { Ok, Yes, No, Closed };

// A message box, modal over the window it comes up over. Texts break lines with "\n".
struct Box {
    Window over;
    std::string title;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    // Its buttons in order, each with its caption; the first is the default.
    std::vector<std::pair<BoxAnswer, std::string>> buttons;
};

// Why a window is being closed, as the windows' close handling is told.
enum CloseReason : std::int16_t {
    CloseByPlayer = 0, // its close box, its window menu, Alt+F4
    CloseByProgram = 1,
    CloseBySession = 2, // the session ends: the user logs off or the machine shuts down
    CloseByTaskManager = 3, // the program was asked to end from outside (a signal, "End task")
};

class ProgramView {
public:
    virtual ~ProgramView() = default;

    // A fresh window of that kind is shown, its controls enabled and their texts empty until
    // the program sets them; the answer list modal over the game window.
    virtual void Open(Window window) = 0;
    // The open window of that kind goes, closed by the program. The splash is only hidden:
    // it is never shown again.
    virtual void Close(Window window) = 0;
    // Hides an open window, or shows it again drawn at once.
    virtual void SetVisible(Window window, bool visible) = 0;
    virtual void SetText(const Place& place, const std::string& text) = 0;
    virtual void SetEnabled(const Place& place, bool enabled) = 0;
    virtual void StartTimer(Timer timer, int intervalMs) = 0;
    virtual void StopTimer(Timer timer) = 0;
    // Shows the box and returns at once; the front end tells the program when it is closed.
    virtual void ShowBox(const Box& box) = 0;
    // Ends the program at once: nothing more is shown, saved or handled.
    virtual void End() = 0;
};
