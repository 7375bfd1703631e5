// The page's events, handed to the program as they come: the start, a press of a window's
// button, a timer's tick, a box closed, a score file handed in; what the page asks the program
// about where it stands; and the numbers the page draws its windows by. Every call returns at
// once: a box is a step the program stands at until the page calls boxClosed.

#include "PageContext.h"
#include "PageView.h"

#include "GameState.h"
#include "Program.h"

#include <emscripten/bind.h>

#include <memory>
#include <string>

namespace {

bool anotherCopyOpen = false;
page::PageView theView;
std::unique_ptr<Program> theProgram;

void Start(bool anotherCopy)
{
    anotherCopyOpen = anotherCopy;
    theProgram->Start();
}

// A press the page names as its elements do; one of no window or control of the program's is
// no press at all.
void Pressed(const std::string& window, const std::string& control, int index)
{
    const auto w = page::WindowNamed(window);
    const auto c = page::ControlNamed(control);
    if (w && c)
        theProgram->Pressed({ *w, *c, index });
}

void TimerFired(int timer)
{
    if (timer >= 0 && timer <= static_cast<int>(Timer::AnswerInit))
        theProgram->TimerFired(static_cast<Timer>(timer));
}

void BoxClosed(int answer)
{
    if (answer >= 0 && answer <= static_cast<int>(BoxAnswer::Closed))
        theProgram->BoxClosed(static_cast<BoxAnswer>(answer));
}

// A score file the player chose, as its bytes (a Uint8Array reaches here byte for byte).
void OfferScores(const std::string& bytes)
{
    theProgram->ScoresOffered(bytes);
}

std::string ScoreFileBytes()
{
    return theProgram->ScoreFileBytes();
}

// What the page asks of the program after it hands in an event: whether leaving now loses a
// game (the browser's leave question), whether the title has been filled (the sound engine and
// the offline copy come after it), whether the program ended because another copy runs (the
// page says so).
bool GameInPlay()
{
    return theProgram->GameInPlay();
}

bool TitleFilled()
{
    return theProgram->TitleFilled();
}

bool EndedAsSecondCopy()
{
    return theProgram->HowEnded() == Ending::AnotherCopy;
}

// Every character the program can show, from its own list of texts: the site's font is cut to
// these (with the page's own) and checked against them.
std::string ShownCharacters()
{
    std::string all;
    for (const std::string& text : ShownTexts())
        all += text;
    return all + kNumberCharacters;
}

} // namespace

namespace page {
void Attach(Outside outside)
{
    outside.anotherInstanceRunning = [] { return anotherCopyOpen; };
    theProgram = std::make_unique<Program>(theView, std::move(outside));
}
} // namespace page

EMSCRIPTEN_BINDINGS(kotonohafuda_page)
{
    emscripten::function("start", &Start);
    emscripten::function("pressed", &Pressed);
    emscripten::function("timerFired", &TimerFired);
    emscripten::function("boxClosed", &BoxClosed);
    emscripten::function("offerScores", &OfferScores);
    emscripten::function("scoreFileBytes", &ScoreFileBytes);
    emscripten::function("gameInPlay", &GameInPlay);
    emscripten::function("titleFilled", &TitleFilled);
    emscripten::function("endedAsSecondCopy", &EndedAsSecondCopy);
    emscripten::function("shownCharacters", &ShownCharacters);
    // The title's rows and the board's buttons, as many as the program has.
    emscripten::constant("stageCount", kStageCount);
    emscripten::constant("boardColumns", kBoardColumns);
    emscripten::constant("boardRows", kBoardRows);
}
