#include "GameRules.h"

#include "GameState.h"
#include "Media.h"
#include "Random.h"
#include "WindowTexts.h"
#include "WordList.h"
#include "modQuizData.h"

#include <utility>

namespace {

constexpr std::int32_t kBasePoints = 1000;
constexpr std::int32_t kFastBonus = 500;
constexpr std::int32_t kFastTenths = 50;
constexpr std::int32_t kSlowTenths = 100;

std::size_t At(int index)
{
    return static_cast<std::size_t>(index);
}

// A text followed by a number. (Written out because GCC 12 warns wrongly, -Wrestrict, on
// "literal" + std::string.)
std::string Joined(std::string text, std::int32_t number)
{
    text += std::to_string(number);
    return text;
}

} // namespace

std::int32_t AnswerGain(std::int32_t elapsedTenths, std::int16_t combo)
{
    std::int32_t base = kBasePoints;
    if (elapsedTenths < kFastTenths)
        base += kFastBonus;
    else if (elapsedTenths < kSlowTenths)
        base += (kSlowTenths - elapsedTenths) * 10;
    return base * (combo + 9) / 10;
}

GameRules::GameRules(GameState& state, WordList& words, RandomSource& rnd, ProgramView& view,
    Media& media, TickCount tickCount)
    : state_(state)
    , words_(words)
    , rnd_(rnd)
    , view_(view)
    , media_(media)
    , tickCount_(std::move(tickCount))
{ }

void GameRules::SetText(Control control, const std::string& text)
{
    view_.SetText({ Window::Game, control }, text);
}

bool GameRules::GameOver() const
{
    return questionShown_ && state_.QuestionNo >= kQuestionsPerGame;
}

bool GameRules::Asking() const
{
    return questionShown_ && !GameOver();
}

std::string GameRules::StartStage()
{
    view_.SetVisible(Window::Game, false);
    LoadStageWords(words_, state_.SelectedStage);
    words_.ShuffleWords(rnd_);
    for (int i = 0; i < kBoardSize; ++i) {
        const Place button { Window::Game, Control::cmdKanji, i };
        view_.SetText(button, words_.KanjiList[At(i)]);
        view_.SetEnabled(button, true);
    }

    state_.Score = 0;
    state_.Combo = 1;
    state_.QuestionNo = 0;
    NewBestFlag = false;

    const std::size_t stage = At(state_.SelectedStage);
    SetText(Control::Caption, kCaption);
    SetText(Control::lblLevel, state_.StageName[stage]);
    SetText(Control::lblHiScore, std::to_string(state_.BestScore[stage]));
    SetText(Control::lblScore, std::to_string(state_.Score));
    SetText(Control::lblBonus, "");
    SetText(Control::lblYomi, "");
    SetText(Control::lblShutsudai, "");
    view_.SetVisible(Window::Game, true);
    return state_.StageName[stage] + kStartMessageSuffix;
}

void GameRules::Begin()
{
    media_.PlayMidi(media_.GetAppPath() + kMusicFile);
    view_.StartTimer(Timer::BGM_Check, kMusicCheckMs);
    ShowQuestion();
}

void GameRules::ShowQuestion()
{
    SetText(Control::lblShutsudai, std::to_string(state_.QuestionNo + 1) + kQuestionNumberSuffix);
    SetText(Control::lblYomi, words_.YomiList[At(words_.QuestionOrder[At(state_.QuestionNo)])]);
    QuestionStartTick = static_cast<std::int32_t>(tickCount_());
    questionShown_ = true;
    view_.SetEnabled({ Window::Game, Control::cmdPass }, true);
    view_.StartTimer(Timer::TimerPass, kPassWindowMs);
}

Outcome GameRules::AnswerClicked(int index)
{
    if (!Asking())
        return Outcome::NotAsked;
    if (index != words_.QuestionOrder[At(state_.QuestionNo)]) {
        media_.PlaySoundFile(media_.GetAppPath() + kWrongSound, 1);
        state_.Combo = 1;
        return NextQuestion();
    }

    media_.PlaySoundFile(media_.GetAppPath() + kCorrectSound, 1);
    // Unsigned difference: an answer that spans the wrap of the tick count still measures right.
    const std::uint32_t elapsedMs = tickCount_() - static_cast<std::uint32_t>(QuestionStartTick);
    ElapsedTenths = static_cast<std::int32_t>(elapsedMs / 100U);
    const std::int32_t gain = AnswerGain(ElapsedTenths, state_.Combo);
    ++state_.Combo;
    state_.Score += gain;

    std::int32_t& best = state_.BestScore[At(state_.SelectedStage)];
    if (best < state_.Score) {
        best = state_.Score;
        SetText(Control::lblHiScore, std::to_string(best));
        NewBestFlag = true;
    }
    SetText(Control::lblScore, std::to_string(state_.Score));
    SetText(Control::lblBonus, Joined(kGainPrefix, gain));
    view_.StartTimer(Timer::TimerBonus, kBonusShownMs);
    return NextQuestion();
}

Outcome GameRules::PassClicked()
{
    if (!Asking())
        return Outcome::NotAsked;
    media_.PlaySoundFile(media_.GetAppPath() + kWrongSound, 1);
    return NextQuestion();
}

void GameRules::PassWindowClosed()
{
    view_.StopTimer(Timer::TimerPass);
    view_.SetEnabled({ Window::Game, Control::cmdPass }, false);
}

void GameRules::ClearBonus()
{
    view_.StopTimer(Timer::TimerBonus);
    SetText(Control::lblBonus, "");
}

void GameRules::CheckMusic()
{
    media_.CheckMidiLoop();
}

Outcome GameRules::NextQuestion()
{
    view_.StopTimer(Timer::TimerPass);
    ++state_.QuestionNo;
    if (!GameOver()) {
        ShowQuestion();
        return Outcome::NextQuestion;
    }
    media_.PlayMidi("");
    view_.StopTimer(Timer::BGM_Check);
    return NewBestFlag ? Outcome::GameOverWithNewBest : Outcome::GameOver;
}

std::string GameRules::EndMessage() const
{
    std::string message = Joined(kEndMessageText, state_.Score);
    if (NewBestFlag) {
        message += "\r\n";
        message += kNewBestText;
    }
    return message;
}
