#pragma once
// The page's side of core's views: each call goes on to the page's JavaScript (Module.page,
// web/site/js/page.js), which draws the windows. The modal ones (message boxes, the warning
// box and the answer list) suspend the C++ until the player closes them (Asyncify), so that
// core runs as it does under the desktop's nested event loops.

#include "GameRules.h"
#include "HighScores.h"
#include "ProgramFlow.h"

#include <functional>
#include <string>

class M_Function;
struct WordList;

namespace page {

void ShowWindow(FlowWindow window);
void CloseWindow(FlowWindow window);
// The one line of a page that may not run because another tab or window runs the game.
void ShowAlreadyOpen();

// The score file's warning, modal over whatever window is up.
WarningBox PageWarningBox();

// The game window as GameRules sees it. `closeAndShowTitle` is the flow's GameDone.
class PageGameView final : public GameView {
public:
    PageGameView(M_Function& media, const WordList& words, std::function<void()> closeAndShowTitle);

    void HideWindow() override;
    void ShowWindow() override;
    void SetBoardButton(int index, const std::string& caption) override;
    void SetText(GameText target, const std::string& text) override;
    void SetPassEnabled(bool enabled) override;
    void StartTimer(GameTimer timer) override;
    void StopTimer(GameTimer timer) override;
    void PlaySoundFile(const std::string& file) override;
    void PlayMidi(const std::string& file) override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void CheckMidiLoop() override;
    void ShowAnswerList() override;
    void CloseAndShowTitle() override;
    bool ConfirmExit() override;
    void Terminate() override;

private:
    M_Function& media_;
    const WordList& words_;
    std::function<void()> closeAndShowTitle_;
};

} // namespace page
