/*
 * Moves the program through splash, title and game windows, writing the shared GameState and
 * asking FlowView to show and close them; SplashLoaded comes first, then SplashDone, then
 * StageChosen and GameDone in turn.
 */
#include "ProgramFlow.h"

#include "GameRules.h"
#include "WindowTexts.h"

TitleTexts TitleTextsFor(const GameState& state)
{
    TitleTexts texts;
    texts.caption = ProgramCaption();
    for (std::size_t i = 0; i < texts.stage.size(); ++i) {
        texts.stage[i] = state.StageName[i];
        // Each label is its fixed heading followed by the score in decimal, so a best of 10000
        // ends in 10000.
        texts.best[i] = kBestScoreHeading + std::to_string(state.BestScore[i]);
        texts.record[i] = kWorldRecordHeading + std::to_string(state.WorldRecord[i]);
    }
    return texts;
}

ProgramFlow::ProgramFlow(GameState& state, const ScoreFile& scoreFile, FlowView& view)
    : state_(state)
    , scoreFile_(scoreFile)
    , view_(view)
{ }

void ProgramFlow::SplashLoaded(const modProg::EntryEnvironment& env)
{
    modProg::EntryActions(state_, env);
}

void ProgramFlow::SplashDone(const WarningBox& warn)
{
    // The damaged-file box comes over the splash, and the title only once it is dismissed.
    LoadHighScores(state_, scoreFile_, warn);
    // The title is shown before the splash goes, so one window stays on screen throughout.
    view_.Show(FlowWindow::Title);
    view_.Close(FlowWindow::Splash);
}

void ProgramFlow::StageChosen(std::int16_t stage)
{
    state_.SelectedStage = stage;
    view_.Show(FlowWindow::Game);
    view_.Close(FlowWindow::Title);
}

void ProgramFlow::GameDone()
{
    view_.Close(FlowWindow::Game);
    view_.Show(FlowWindow::Title);
}
