#include "Program.h"

#include "AnswerList.h"
#include "Media.h"
#include "Random.h"
#include "WindowTexts.h"
#include "modQuizData.h"

#include <utility>

namespace {

constexpr std::size_t At(Window window)
{
    return static_cast<std::size_t>(window);
}
constexpr std::size_t At(Timer timer)
{
    return static_cast<std::size_t>(timer);
}

// Counted up to the last of each, which ProgramView.h keeps last.
constexpr std::size_t kWindows = At(Window::Answers) + 1;
constexpr std::size_t kTimers = At(Timer::AnswerInit) + 1;

Window WindowOf(Timer timer)
{
    switch (timer) {
    case Timer::Timer1:
        return Window::Splash;
    case Timer::TitleInit:
        return Window::Title;
    case Timer::AnswerInit:
        return Window::Answers;
    case Timer::GameInit:
    case Timer::TimerPass:
    case Timer::TimerBonus:
    case Timer::BGM_Check:
        break;
    }
    return Window::Game;
}

Box Message(Window over, std::string text, std::string title, BoxIcon icon)
{
    return { over, std::move(title), WithLineFeeds(std::move(text)), icon,
        { { BoxAnswer::Ok, kOkText } } };
}

} // namespace

std::string WithLineFeeds(std::string text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        shown += text[i];
    }
    return shown;
}

std::vector<std::string> ShownTexts()
{
    std::vector<std::string> texts { kLoadedCaption, kCaption, kTitleText, kChooseStageText,
        kCreditText, kBestScoreHeading, kWorldRecordHeading, kBestScoreLabel, kScoreLabel,
        kGainLabel, kPassText, kQuestionNumberSuffix, kGainPrefix, kAnswerListTitle,
        kAnswerBoxLoadedText, kToTitleText, kStartMessageSuffix, kStartMessageTitle,
        kEndMessageText, kNewBestText, kEndMessageTitle, kExitQuestionText, kExitQuestionTitle,
        kOkText, kYesText, kNoText, kScoreDamagedText, kScoreNotSavedText, kScoreErrorTitle,
        kAnswerListHeading, kQuestionMark, kAnswerSeparator };
    for (std::int16_t stage = 0; stage < kStageCount; ++stage) {
        texts.emplace_back(kStageNames[stage]);
        for (const WordPair& word : StageWords(stage)) {
            texts.emplace_back(word.kanji);
            texts.emplace_back(word.yomi);
        }
    }
    return texts;
}

// Every call the program and the rules make goes through here to the front end's view, so
// that the program always knows which windows are open and which timers run, and an event of
// a window or timer that is gone is known for one that came out of turn.
class Program::Screen final : public ProgramView {
public:
    explicit Screen(ProgramView& view)
        : view_(view)
    { }

    bool IsOpen(Window window) const { return open_[At(window)]; }
    bool IsRunning(Timer timer) const { return running_[At(timer)]; }

    void Open(Window window) override
    {
        open_[At(window)] = true;
        view_.Open(window);
    }
    // A window's timers stop with it.
    void Close(Window window) override
    {
        for (std::size_t t = 0; t < kTimers; ++t) {
            const auto timer = static_cast<Timer>(t);
            if (running_[t] && WindowOf(timer) == window)
                StopTimer(timer);
        }
        open_[At(window)] = false;
        view_.Close(window);
    }
    void SetVisible(Window window, bool visible) override { view_.SetVisible(window, visible); }
    void SetText(const Place& place, const std::string& text) override
    {
        view_.SetText(place, text);
    }
    void SetEnabled(const Place& place, bool enabled) override { view_.SetEnabled(place, enabled); }
    void StartTimer(Timer timer, int intervalMs) override
    {
        running_[At(timer)] = true;
        view_.StartTimer(timer, intervalMs);
    }
    void StopTimer(Timer timer) override
    {
        running_[At(timer)] = false;
        view_.StopTimer(timer);
    }
    void ShowBox(const Box& box) override { view_.ShowBox(box); }
    void End() override { view_.End(); }

private:
    ProgramView& view_;
    std::array<bool, kWindows> open_ {};
    std::array<bool, kTimers> running_ {};
};

Program::Program(ProgramView& view, Outside outside)
    : screen_(std::make_unique<Screen>(view))
    , outside_(std::move(outside))
{ }

Program::~Program() = default;

bool Program::IsOpen(Window window) const
{
    return screen_->IsOpen(window);
}

bool Program::IsRunning(Timer timer) const
{
    return screen_->IsRunning(timer);
}

// ---- the events ----

void Program::Start()
{
    if (started_)
        return;
    started_ = true;
    modProg::EntryActions(state_,
        { outside_.anotherInstanceRunning, [this] { End(); }, outside_.rnd, outside_.clockSeed() });
    if (ended_)
        return;
    Open(Window::Splash);
    screen_->StartTimer(Timer::Timer1, kSplashMs);
}

void Program::TimerFired(Timer timer)
{
    if (ended_ || !IsRunning(timer))
        return;
    switch (timer) {
    case Timer::Timer1:
        // Stopped first: it never ticks again, even while the warning below waits.
        screen_->StopTimer(Timer::Timer1);
        LoadHighScores(state_, outside_.scoreFile,
            [this](const std::string& text, const std::string&) { warning_ = text; });
        if (warning_)
            Warn(Window::Splash, *std::exchange(warning_, std::nullopt), kScoreErrorTitle,
                Then::HandOver);
        else
            HandOver();
        return;
    case Timer::TitleInit:
        screen_->StopTimer(timer);
        FillTitle();
        return;
    case Timer::GameInit:
        screen_->StopTimer(timer);
        // The start message waits for the box that is up (the exit question of a window
        // closed in its first moment).
        if (BoxShown())
            gameWaits_ = true;
        else
            StartGame();
        return;
    case Timer::TimerPass:
        game_->PassWindowClosed();
        return;
    case Timer::TimerBonus:
        game_->ClearBonus();
        return;
    case Timer::BGM_Check:
        game_->CheckMusic();
        return;
    case Timer::AnswerInit:
        screen_->StopTimer(timer);
        FillAnswers();
        return;
    }
}

void Program::Pressed(const Place& button)
{
    // A box, and the answer list over the game window, take every press that is not theirs.
    if (ended_ || BoxShown() || !IsOpen(button.window)
        || (IsOpen(Window::Answers) && button.window != Window::Answers))
        return;
    switch (button.control) {
    case Control::cmdLevel:
        if (button.window != Window::Title || button.index < 0 || button.index >= kStageCount)
            return;
        state_.SelectedStage = static_cast<std::int16_t>(button.index);
        Open(Window::Game);
        Close(Window::Title);
        return;
    case Control::cmdKanji:
    case Control::cmdPass:
        if (button.window != Window::Game || game_->GameOver())
            return;
        if (button.control == Control::cmdPass)
            game_->PassClicked();
        else if (button.index >= 0 && button.index < kBoardSize)
            game_->AnswerClicked(button.index);
        if (game_->GameOver())
            EndOfGame();
        return;
    case Control::cmdTitle:
        if (button.window == Window::Answers)
            BackToTitle();
        return;
    default:
        return;
    }
}

void Program::BoxClosed(BoxAnswer answer)
{
    if (ended_ || !after_)
        return;
    const Then then = *std::exchange(after_, std::nullopt);
    switch (then) {
    case Then::HandOver:
        HandOver();
        break;
    case Then::BeginGame:
        game_->Begin();
        break;
    case Then::EndMessage:
        ShowEndMessage();
        break;
    case Then::AnswerList:
        Open(Window::Answers);
        break;
    case Then::ExitQuestion:
        // Its close box is its No.
        if (answer == BoxAnswer::Yes) {
            if (askedFrom_ == Window::Game)
                outside_.media.PlayMidi("");
            End();
            return;
        }
        break;
    }
    if (gameWaits_ && !BoxShown() && IsOpen(Window::Game)) {
        gameWaits_ = false;
        StartGame();
    }
}

void Program::CloseAsked(Window window)
{
    if (ended_ || BoxShown() || !IsOpen(window))
        return;
    switch (window) {
    case Window::Title:
        AskBeforeClosing(window);
        return;
    case Window::Game:
        if (!IsOpen(Window::Answers))
            AskBeforeClosing(window);
        return;
    case Window::Answers:
        // Its close box is its タイトルへ.
        BackToTitle();
        return;
    case Window::Splash:
        return;
    }
}

void Program::EndAsked(CloseReason reason)
{
    if (ended_ || reason == CloseByProgram)
        return;
    if (reason == CloseByPlayer) {
        CloseAsked(IsOpen(Window::Game) ? Window::Game : Window::Title);
        return;
    }
    if (IsOpen(Window::Game))
        outside_.media.PlayMidi("");
    End();
}

// ---- the steps ----

void Program::Open(Window window)
{
    screen_->Open(window);
    // The texts each window is loaded with, and its wait before it fills itself.
    const auto text = [this, window](Control control, const std::string& t, int index = 0) {
        screen_->SetText({ window, control, index }, t);
    };
    switch (window) {
    case Window::Splash:
        return;
    case Window::Title:
        text(Control::Caption, kLoadedCaption);
        text(Control::lblTitle, kTitleText);
        text(Control::Label1, kChooseStageText);
        for (int i = 0; i < kStageCount; ++i) {
            text(Control::lblBestScore, kBestScoreHeading, i);
            text(Control::lblWorldScore, kWorldRecordHeading, i);
        }
        text(Control::Label2, kCreditText);
        screen_->StartTimer(Timer::TitleInit, kFillDelayMs);
        return;
    case Window::Game:
        game_ = std::make_unique<GameRules>(
            state_, words_, outside_.rnd, *screen_, outside_.media, outside_.tickCount);
        text(Control::Caption, kLoadedCaption);
        text(Control::Label1, kBestScoreLabel);
        text(Control::Label2, kScoreLabel);
        text(Control::Label3, kGainLabel);
        text(Control::cmdPass, kPassText);
        screen_->StartTimer(Timer::GameInit, kFillDelayMs);
        return;
    case Window::Answers:
        text(Control::Caption, kAnswerListTitle);
        text(Control::txtAnswer, kAnswerBoxLoadedText);
        text(Control::cmdTitle, kToTitleText);
        screen_->StartTimer(Timer::AnswerInit, kFillDelayMs);
        return;
    }
}

void Program::Close(Window window)
{
    screen_->Close(window);
}

void Program::ShowBox(Box box, Then then)
{
    after_ = then;
    screen_->ShowBox(box);
}

void Program::Warn(Window over, const std::string& text, const std::string& title, Then then)
{
    ShowBox(Message(over, text, title, BoxIcon::Warning), then);
}

// The splash's three seconds are up and the best scores are loaded (any warning told).
void Program::HandOver()
{
    Open(Window::Title);
    Close(Window::Splash);
}

void Program::FillTitle()
{
    screen_->SetText({ Window::Title, Control::Caption }, kCaption);
    for (int i = 0; i < kStageCount; ++i) {
        const auto stage = static_cast<std::size_t>(i);
        screen_->SetText({ Window::Title, Control::cmdLevel, i }, state_.StageName[stage]);
        screen_->SetText({ Window::Title, Control::lblBestScore, i },
            kBestScoreHeading + std::to_string(state_.BestScore[stage]));
        screen_->SetText({ Window::Title, Control::lblWorldScore, i },
            kWorldRecordHeading + std::to_string(state_.WorldRecord[stage]));
    }
}

void Program::StartGame()
{
    const std::string message = game_->StartStage();
    ShowBox(Message(Window::Game, message, kStartMessageTitle, BoxIcon::None), Then::BeginGame);
}

// After the 30th answer or pass, with the music stopped: a new best is saved before the end
// message comes, and a save that failed is told first.
void Program::EndOfGame()
{
    if (game_->NewBestFlag) {
        SaveHighScores(state_, outside_.scoreFile,
            [this](const std::string& text, const std::string&) { warning_ = text; });
        if (warning_) {
            Warn(Window::Game, *std::exchange(warning_, std::nullopt), kScoreErrorTitle,
                Then::EndMessage);
            return;
        }
    }
    ShowEndMessage();
}

void Program::ShowEndMessage()
{
    ShowBox(Message(Window::Game, game_->EndMessage(), kEndMessageTitle, BoxIcon::None),
        Then::AnswerList);
}

void Program::FillAnswers()
{
    screen_->SetText({ Window::Answers, Control::txtAnswer },
        WithLineFeeds(kAnswerListHeading + AnswerListEntries(words_)));
}

void Program::BackToTitle()
{
    Close(Window::Answers);
    Close(Window::Game);
    game_.reset();
    Open(Window::Title);
}

void Program::AskBeforeClosing(Window window)
{
    askedFrom_ = window;
    ShowBox({ window, kExitQuestionTitle, kExitQuestionText, BoxIcon::Question,
                { { BoxAnswer::Yes, kYesText }, { BoxAnswer::No, kNoText } } },
        Then::ExitQuestion);
}

void Program::End()
{
    ended_ = true;
    screen_->End();
}
