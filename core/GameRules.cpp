#include "GameRules.h"

#include "GameState.h"
#include "ProgramClose.h"
#include "Random.h"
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

std::string ProgramCaption()
{
    return std::string("ことのは札 Ver") + kVersion;
}

int IntervalOf(GameTimer timer)
{
    switch (timer) {
    case GameTimer::Pass:
        return 5000;
    case GameTimer::Bonus:
    case GameTimer::BgmCheck:
        break;
    }
    return 1000;
}

std::int32_t AnswerGain(std::int32_t elapsedTenths, std::int16_t combo)
{
    std::int32_t base = kBasePoints;
    if (elapsedTenths < kFastTenths)
        base += kFastBonus;
    else if (elapsedTenths < kSlowTenths)
        base += (kSlowTenths - elapsedTenths) * 10;
    return base * (combo + 9) / 10;
}

GameRules::GameRules(GameState& state, WordList& words, RandomSource& rnd, GameView& view,
    TickCount tickCount, const ScoreFile& scoreFile, WarningBox warn)
    : state_(state)
    , words_(words)
    , rnd_(rnd)
    , view_(view)
    , tickCount_(std::move(tickCount))
    , scoreFile_(scoreFile)
    , warn_(std::move(warn))
{ }

bool GameRules::GameOver() const
{
    return state_.QuestionNo >= kQuestionsPerGame;
}

void GameRules::StartStage()
{
    view_.HideWindow();
    LoadStageWords(words_, state_.SelectedStage);
    words_.ShuffleWords(rnd_);
    for (int i = 0; i < kBoardSize; ++i)
        view_.SetBoardButton(i, words_.KanjiList[At(i)]);

    state_.Score = 0;
    state_.Combo = 1;
    state_.QuestionNo = 0;
    NewBestFlag = false;

    const std::size_t stage = At(state_.SelectedStage);
    view_.SetText(GameText::Caption, ProgramCaption());
    view_.SetText(GameText::Level, state_.StageName[stage]);
    view_.SetText(GameText::HiScore, std::to_string(state_.BestScore[stage]));
    view_.SetText(GameText::Score, std::to_string(state_.Score));
    view_.SetText(GameText::Bonus, "");
    view_.SetText(GameText::Yomi, "");
    view_.SetText(GameText::Shutsudai, "");
    view_.ShowWindow();

    view_.ShowMessage(state_.StageName[stage] + "ステージ開始！", "ゲームスタート");

    view_.PlayMidi(kMusicFile);
    view_.StartTimer(GameTimer::BgmCheck);
    ShowQuestion();
}

void GameRules::ShowQuestion()
{
    view_.SetText(GameText::Shutsudai, std::to_string(state_.QuestionNo + 1) + "問目");
    view_.SetText(GameText::Yomi, words_.YomiList[At(words_.QuestionOrder[At(state_.QuestionNo)])]);
    QuestionStartTick = static_cast<std::int32_t>(tickCount_());
    questionShown_ = true;
    view_.SetPassEnabled(true);
    view_.StartTimer(GameTimer::Pass);
}

void GameRules::AnswerClicked(int index)
{
    if (!questionShown_ || GameOver())
        return;
    if (index != words_.QuestionOrder[At(state_.QuestionNo)]) {
        view_.PlaySoundFile(kWrongSound);
        state_.Combo = 1;
        NextQuestion();
        return;
    }

    view_.PlaySoundFile(kCorrectSound);
    // Unsigned difference: an answer that spans the wrap of the tick count still measures right.
    const std::uint32_t elapsedMs = tickCount_() - static_cast<std::uint32_t>(QuestionStartTick);
    ElapsedTenths = static_cast<std::int32_t>(elapsedMs / 100U);
    const std::int32_t gain = AnswerGain(ElapsedTenths, state_.Combo);
    ++state_.Combo;
    state_.Score += gain;

    std::int32_t& best = state_.BestScore[At(state_.SelectedStage)];
    if (best < state_.Score) {
        best = state_.Score;
        view_.SetText(GameText::HiScore, std::to_string(best));
        NewBestFlag = true;
    }
    view_.SetText(GameText::Score, std::to_string(state_.Score));
    view_.SetText(GameText::Bonus, Joined("+", gain));
    view_.StartTimer(GameTimer::Bonus);
    NextQuestion();
}

void GameRules::PassClicked()
{
    if (!questionShown_ || GameOver())
        return;
    view_.PlaySoundFile(kWrongSound);
    NextQuestion();
}

void GameRules::PassWindowClosed()
{
    view_.StopTimer(GameTimer::Pass);
    view_.SetPassEnabled(false);
}

void GameRules::ClearBonus()
{
    view_.StopTimer(GameTimer::Bonus);
    view_.SetText(GameText::Bonus, "");
}

void GameRules::CheckMusic()
{
    view_.CheckMidiLoop();
}

void GameRules::QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    ::QueryUnload(Cancel, UnloadMode,
        { [this] { return view_.ConfirmExit(); }, [this] { view_.PlayMidi(""); },
            [this] { view_.Terminate(); } });
}

void GameRules::NextQuestion()
{
    view_.StopTimer(GameTimer::Pass);
    ++state_.QuestionNo;
    if (!GameOver()) {
        ShowQuestion();
        return;
    }

    view_.PlayMidi("");
    view_.StopTimer(GameTimer::BgmCheck);
    std::string message = Joined("そこまで！得点= ", state_.Score);
    if (NewBestFlag) {
        message += "\r\n最高得点更新！おめでとう！！";
        SaveHighScores(state_, scoreFile_, warn_);
    }
    view_.ShowMessage(message, "ゲームオーバー");
    view_.ShowAnswerList();
    view_.CloseAndShowTitle();
}
