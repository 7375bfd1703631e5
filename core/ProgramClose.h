#pragma once
// How the title and the game window answer a request to close them, and why a window is
// closed. The windows report the reason; the answer is the same rule for both.

#include <cstdint>
#include <functional>

// Why a window is being closed.
enum CloseReason : std::int16_t {
    CloseByPlayer = 0, // close box, window menu, Alt+F4
    CloseByProgram = 1,
    CloseBySession = 2, // the session ends: the user logs off or the machine shuts down
    CloseByTaskManager = 3, // the program was asked to end by a signal
};

// What answering a close may do besides closing the window.
struct CloseActions {
    std::function<bool()> confirmExit; // asks the player whether to end; true for Yes
    std::function<void()> beforeEnd; // what must stop before the end (the music); may be empty
    std::function<void()> terminate; // ends the process at once; nothing is saved
};

// The player is asked, and Yes ends the program while No keeps the window open (`Cancel` set
// to -1); the program's own close just closes the window; any other reason ends the program
// at once, without a question.
void QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode, const CloseActions& actions);
