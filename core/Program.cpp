#include "Program.h"

#include "AnswerList.h"
#include "Media.h"
#include "Random.h"
#include "WindowTexts.h"
#include "modQuizData.h"

#include <set>
#include <tuple>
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

// How many of a control a window has: an array's length, 1 for a single control, 0 where
// the window has none.
int ControlCount(Window window, Control control)
{
    switch (window) {
    case Window::Title:
        switch (control) {
        case Control::cmdLevel:
        case Control::lblBestScore:
        case Control::lblWorldScore:
            return kStageCount;
        case Control::Caption:
        case Control::lblTitle:
        case Control::Label1:
        case Control::Label2:
            return 1;
        default:
            return 0;
        }
    case Window::Game:
        switch (control) {
        case Control::cmdKanji:
            return kBoardSize;
        case Control::Caption:
        case Control::Label1:
        case Control::Label2:
        case Control::lblLevel:
        case Control::lblShutsudai:
        case Control::lblHiScore:
        case Control::lblScore:
        case Control::Label3:
        case Control::lblBonus:
        case Control::cmdPass:
        case Control::lblYomi:
            return 1;
        default:
            return 0;
        }
    case Window::Answers:
        switch (control) {
        case Control::Caption:
        case Control::txtAnswer:
        case Control::cmdTitle:
            return 1;
        default:
            return 0;
        }
    case Window::Splash:
        break;
    }
    return 0;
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
// that the program always knows what is on screen: which windows are open and shown, which
// controls are disabled, which timers run. An event of a window, control or timer that is gone,
// hidden or disabled is known for one that came out of turn.
class Program::Screen final : public ProgramView {
public:
    explicit Screen(ProgramView& view)
        : view_(view)
    { }

    bool IsOpen(Window window) const { return open_[At(window)]; }
    bool IsRunning(Timer timer) const { return running_[At(timer)]; }
    // A control the player can press now: of a window open and shown, at an index the
    // control has, and not disabled.
    bool Pressable(const Place& place) const
    {
        return IsOpen(place.window) && shown_[At(place.window)] && place.index >= 0
            && place.index < ControlCount(place.window, place.control)
            && !disabled_.count({ place.window, place.control, place.index });
    }

    // A fresh window: shown, its controls enabled.
    void Open(Window window) override
    {
        open_[At(window)] = true;
        shown_[At(window)] = true;
        std::erase_if(disabled_, [window](const auto& p) { return std::get<0>(p) == window; });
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
    void SetVisible(Window window, bool visible) override
    {
        shown_[At(window)] = visible;
        view_.SetVisible(window, visible);
    }
    void SetText(const Place& place, const std::string& text) override
    {
        view_.SetText(place, text);
    }
    void SetEnabled(const Place& place, bool enabled) override
    {
        if (enabled)
            disabled_.erase({ place.window, place.control, place.index });
        else
            disabled_.insert({ place.window, place.control, place.index });
        view_.SetEnabled(place, enabled);
    }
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
    std::array<bool, kWindows> shown_ {};
    std::set<std::tuple<Window, Control, int>> disabled_;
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

bool Program::GameInPlay() const
{
    return !Ended() && IsOpen(Window::Game) && !IsOpen(Window::Answers);
}

bool Program::TitleFilled() const
{
    return !Ended() && IsOpen(Window::Title) && titleFilled_;
}

std::string Program::ScoreFileBytes() const
{
    return FormatScoreFile(state_.BestScore);
}

// ---- the events: each is handed to the step it comes to, once it is known to be in turn ----

void Program::Start()
{
    if (started_)
        return;
    started_ = true;
    if (!modProg::EntryActions(
            state_, { outside_.anotherInstanceRunning, outside_.rnd, outside_.clockSeed() })) {
        End(Ending::AnotherCopy);
        return;
    }
    screen_->Open(Window::Splash);
    screen_->StartTimer(Timer::Timer1, kSplashMs);
}

void Program::TimerFired(Timer timer)
{
    if (Ended() || !IsRunning(timer))
        return;
    switch (timer) {
    case Timer::Timer1:
        // Stopped first: it never ticks again, even while the warning of the load waits.
        screen_->StopTimer(timer);
        LoadScores();
        return;
    case Timer::TitleInit:
        screen_->StopTimer(timer);
        FillTitle();
        return;
    case Timer::GameInit:
        screen_->StopTimer(timer);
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
    if (!Takes(button))
        return;
    switch (button.control) {
    case Control::cmdLevel:
        ChooseStage(button.index);
        return;
    case Control::cmdKanji:
        Answered(game_->AnswerClicked(button.index));
        return;
    case Control::cmdPass:
        Answered(game_->PassClicked());
        return;
    case Control::cmdTitle:
        BackToTitle();
        return;
    default:
        return;
    }
}

void Program::BoxClosed(BoxAnswer answer)
{
    if (Ended() || !box_)
        return;
    switch (*std::exchange(box_, std::nullopt)) {
    case BoxUp::LoadWarning:
        HandOver();
        break;
    case BoxUp::StartMessage:
        game_->Begin();
        break;
    case BoxUp::SaveWarning:
        ShowEndMessage();
        break;
    case BoxUp::EndMessage:
        OpenAnswers();
        break;
    case BoxUp::ExitQuestion:
        // Its close box is its No.
        if (answer == BoxAnswer::Yes) {
            StopMusicAndEnd(Ending::Player);
            return;
        }
        break;
    case BoxUp::OfferWarning:
        break;
    }
    // The game window's fill that came due under the exit question comes now.
    if (gameWaits_ && !box_ && IsOpen(Window::Game)) {
        gameWaits_ = false;
        StartGame();
    }
}

void Program::CloseAsked(Window window)
{
    if (Ended() || box_ || !IsOpen(window))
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
    if (Ended() || reason == CloseByProgram)
        return;
    if (reason == CloseByPlayer) {
        CloseAsked(IsOpen(Window::Game) ? Window::Game : Window::Title);
        return;
    }
    StopMusicAndEnd(Ending::System);
}

void Program::ScoresOffered(const std::string& bytes)
{
    if (Ended() || box_ || !IsOpen(Window::Title))
        return;
    const std::optional<Scores> scores = ParseScoreFile(bytes);
    if (!scores) {
        Warn(Window::Title, kScoreDamagedText, BoxUp::OfferWarning);
        return;
    }
    state_.BestScore = *scores;
    if (titleFilled_)
        FillTitle();
    if (const ScoreWarning warning = SaveHighScores(state_, outside_.scoreFile))
        Warn(Window::Title, *warning, BoxUp::OfferWarning);
}

// ---- the steps, in the order the game runs ----
//
// The splash stands three seconds (Start); the best scores are read, and a warning over the
// splash waits for its OK (LoadScores); the title opens and the splash goes (HandOver), the
// title fills itself a moment later. A stage pressed opens the game window and closes the
// title (ChooseStage); the game window deals a moment later and its start message waits
// (StartGame); then the music and the first question. Each press of the board or of パス
// is answered by the rules (Answered) until the last question; a new best is saved, a save
// that failed is told (SaveNewBest), the end message waits, the answer list opens and fills
// itself, and タイトルへ or its close box closes it and the game window and opens the title
// again (BackToTitle). The player may ask to close the title or the game window at any time
// (the exit question); the system may end the program at any time.

void Program::LoadScores()
{
    if (const ScoreWarning warning = LoadHighScores(state_, outside_.scoreFile))
        Warn(Window::Splash, *warning, BoxUp::LoadWarning);
    else
        HandOver();
}

void Program::HandOver()
{
    OpenTitle();
    screen_->Close(Window::Splash);
}

// Each window opens with the texts it is loaded with, and fills itself once it is on screen.
void Program::OpenTitle()
{
    screen_->Open(Window::Title);
    titleFilled_ = false;
    const auto text = [this](Control control, const std::string& t, int index = 0) {
        screen_->SetText({ Window::Title, control, index }, t);
    };
    text(Control::Caption, kLoadedCaption);
    text(Control::lblTitle, kTitleText);
    text(Control::Label1, kChooseStageText);
    for (int i = 0; i < kStageCount; ++i) {
        text(Control::lblBestScore, kBestScoreHeading, i);
        text(Control::lblWorldScore, kWorldRecordHeading, i);
    }
    text(Control::Label2, kCreditText);
    screen_->StartTimer(Timer::TitleInit, kFillDelayMs);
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
    titleFilled_ = true;
}

// The game window opens before the title goes.
void Program::ChooseStage(int stage)
{
    state_.SelectedStage = static_cast<std::int16_t>(stage);
    OpenGame();
    screen_->Close(Window::Title);
}

void Program::OpenGame()
{
    screen_->Open(Window::Game);
    game_ = std::make_unique<GameRules>(
        state_, words_, outside_.rnd, *screen_, outside_.media, outside_.tickCount);
    const auto text = [this](Control control, const std::string& t) {
        screen_->SetText({ Window::Game, control }, t);
    };
    text(Control::Caption, kLoadedCaption);
    text(Control::Label1, kBestScoreLabel);
    text(Control::Label2, kScoreLabel);
    text(Control::Label3, kGainLabel);
    text(Control::cmdPass, kPassText);
    screen_->StartTimer(Timer::GameInit, kFillDelayMs);
}

// The deal and the start message; the game begins once it is closed. Under the exit question
// of a window closed in its first moment it waits for the answer, so that one box is up at a
// time.
void Program::StartGame()
{
    if (box_) {
        gameWaits_ = true;
        return;
    }
    const std::string message = game_->StartStage();
    ShowBox(Message(Window::Game, message, kStartMessageTitle, BoxIcon::None), BoxUp::StartMessage);
}

void Program::Answered(Outcome outcome)
{
    switch (outcome) {
    case Outcome::GameOverWithNewBest:
        SaveNewBest();
        return;
    case Outcome::GameOver:
        ShowEndMessage();
        return;
    case Outcome::NotAsked:
    case Outcome::NextQuestion:
        return;
    }
}

// The new best is saved before the end message comes; a save that failed is told first.
void Program::SaveNewBest()
{
    if (const ScoreWarning warning = SaveHighScores(state_, outside_.scoreFile))
        Warn(Window::Game, *warning, BoxUp::SaveWarning);
    else
        ShowEndMessage();
}

void Program::ShowEndMessage()
{
    ShowBox(Message(Window::Game, game_->EndMessage(), kEndMessageTitle, BoxIcon::None),
        BoxUp::EndMessage);
}

void Program::OpenAnswers()
{
    screen_->Open(Window::Answers);
    screen_->SetText({ Window::Answers, Control::Caption }, kAnswerListTitle);
    screen_->SetText({ Window::Answers, Control::txtAnswer }, kAnswerBoxLoadedText);
    screen_->SetText({ Window::Answers, Control::cmdTitle }, kToTitleText);
    screen_->StartTimer(Timer::AnswerInit, kFillDelayMs);
}

void Program::FillAnswers()
{
    screen_->SetText({ Window::Answers, Control::txtAnswer },
        WithLineFeeds(kAnswerListHeading + AnswerListEntries(words_)));
}

void Program::BackToTitle()
{
    screen_->Close(Window::Answers);
    screen_->Close(Window::Game);
    game_.reset();
    OpenTitle();
}

void Program::AskBeforeClosing(Window window)
{
    ShowBox({ window, kExitQuestionTitle, kExitQuestionText, BoxIcon::Question,
                { { BoxAnswer::Yes, kYesText }, { BoxAnswer::No, kNoText } } },
        BoxUp::ExitQuestion);
}

// The music is stopped first where a game window is open.
void Program::StopMusicAndEnd(Ending ending)
{
    if (IsOpen(Window::Game))
        outside_.media.PlayMidi("");
    End(ending);
}

// ---- what the steps share ----

// A press the player can make now: of a control on screen and enabled, with no box up; the
// answer list over the game window takes every press that is not its own.
bool Program::Takes(const Place& button) const
{
    if (Ended() || box_ || !screen_->Pressable(button))
        return false;
    return !IsOpen(Window::Answers) || button.window == Window::Answers;
}

void Program::ShowBox(const Box& box, BoxUp up)
{
    box_ = up;
    screen_->ShowBox(box);
}

void Program::Warn(Window over, const std::string& text, BoxUp up)
{
    ShowBox(Message(over, text, kScoreErrorTitle, BoxIcon::Warning), up);
}

void Program::End(Ending ending)
{
    ending_ = ending;
    screen_->End();
}
