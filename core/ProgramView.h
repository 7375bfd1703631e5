#pragma once
// What a front end shows on the program's behalf: its windows, their controls and timers, and
// message boxes. The program (Program.h) decides everything and acts only through this view;
// the front end draws, runs the timers and hands every event back to the program. Nothing
// here waits: a box is shown and the program goes on once the front end says it was closed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The program's windows. The splash stays, hidden, once it has handed over; the answer list
// comes up modal over the game window. Answers stays last: the program counts windows by it.
enum class Window { Splash, Title, Game, Answers };

// The controls that show a text or take a press, by their names in the windows; an array of
// controls (cmdLevel, lblBestScore, lblWorldScore, cmdKanji) is told apart by its index.
// Caption is the window's own title.
enum class Control {
    Caption,
    // the title window
    lblTitle,
    Label1, // the prompt on the title window; "最高得点" on the game window
    cmdLevel,
    lblBestScore,
    lblWorldScore,
    Label2, // the credit on the title window; "得点" on the game window
    // the game window
    lblLevel,
    lblShutsudai,
    lblHiScore,
    lblScore,
    Label3,
    lblBonus,
    cmdPass,
    lblYomi,
    cmdKanji,
    // the answer list
    txtAnswer,
    cmdTitle,
};

// One control of one window.
struct Place {
    Window window;
    Control control;
    int index = 0;
    bool operator==(const Place&) const = default;
};

// The windows' timers. Started, a timer ticks every interval until it is stopped; starting a
// running one begins a full interval again. AnswerInit stays last: the program counts timers
// by it.
enum class Timer {
    Timer1, // the splash's three seconds
    TitleInit, // each window's wait before it fills itself
    GameInit,
    TimerPass, // the game window's pass window, gain display and music check
    TimerBonus,
    BGM_Check,
    AnswerInit,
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
