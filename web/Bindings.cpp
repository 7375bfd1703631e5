// What the page calls: the flow's steps and the game window's events, and the texts it shows.
// The calls that may open a modal window (the splash's end, a stage's start, an answer, a
// pass) are plain exports that the page calls through ccall with {async: true}: Asyncify
// resumes only an export, and embind's functions are not exports. The game window's timers
// tick while a dialog is up (the gain clears under the end message): they are plain exports
// too, called directly, since an embind function called while another call waits takes that
// call's promise as its own (emscripten 3.1.6), and the waiting call would never settle. The
// rest, never called while a dialog is up, are embind's.

#include "GameRules.h"
#include "M_Function.h"
#include "PageContext.h"
#include "PageViews.h"
#include "ProgramFlow.h"
#include "WindowTexts.h"
#include "WordList.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using emscripten::val;

// One game window: rules of its own, made for each window as the desktop makes them for each
// frmMain.
struct GameWindow {
    GameWindow(PageContext& context, std::function<void()> closeAndShowTitle)
        : view(context.media, context.words, std::move(closeAndShowTitle))
        , rules(context.state, context.words, context.rnd, view, context.tickCount,
              context.scoreFile, page::PageWarningBox())
    { }
    page::PageGameView view;
    GameRules rules;
};

class Page final : public FlowView {
public:
    explicit Page(PageContext& pageContext)
        : context(pageContext)
        , flow_(pageContext.state, pageContext.scoreFile, *this)
    { }

    void Show(FlowWindow window) override
    {
        if (window == FlowWindow::Game)
            game_ = std::make_unique<GameWindow>(context, [this] { flow_.GameDone(); });
        page::ShowWindow(window);
    }

    void Close(FlowWindow window) override
    {
        page::CloseWindow(window);
        // The game window closes from within its own rules: they go once the page's call that
        // ran them has returned.
        if (window == FlowWindow::Game)
            closed_ = std::move(game_);
    }

    // Runs one of the page's calls on the flow, or on the open game window's rules if there is
    // one (an event that comes after its window closed finds none).
    template<typename Step> void OnFlow(Step step)
    {
        step(flow_);
        closed_.reset();
    }
    template<typename Step> void OnGame(Step step)
    {
        if (game_)
            step(game_->rules);
        closed_.reset();
    }

    PageContext& context;

private:
    ProgramFlow flow_;
    std::unique_ptr<GameWindow> game_;
    std::unique_ptr<GameWindow> closed_;
};

std::unique_ptr<Page> thePage;

void Start(bool anotherCopyOpen)
{
    PageContext& context = thePage->context;
    thePage->OnFlow([&](ProgramFlow& flow) {
        flow.SplashLoaded({ [anotherCopyOpen] { return anotherCopyOpen; }, &page::ShowAlreadyOpen,
            context.rnd, context.clockSeed() });
    });
}

void StageChosen(int stage)
{
    thePage->OnFlow(
        [stage](ProgramFlow& flow) { flow.StageChosen(static_cast<std::int16_t>(stage)); });
}

// The fixed texts of every window, as JavaScript strings from UTF-8 (a plain C string would be
// taken as Latin-1).
val FixedTexts()
{
    val texts = val::object();
    texts.set("title", std::string(kTitleText));
    texts.set("chooseStage", std::string(kChooseStageText));
    texts.set("credit", std::string(kCreditText));
    texts.set("bestScoreHeading", std::string(kBestScoreHeading));
    texts.set("worldRecordHeading", std::string(kWorldRecordHeading));
    texts.set("bestScoreLabel", std::string(kBestScoreLabel));
    texts.set("scoreLabel", std::string(kScoreLabel));
    texts.set("gainLabel", std::string(kGainLabel));
    texts.set("pass", std::string(kPassText));
    texts.set("answerListTitle", std::string(kAnswerListTitle));
    texts.set("toTitle", std::string(kToTitleText));
    texts.set("ok", std::string(kOkText));
    return texts;
}

// The windows' own timings and the board's size, as the desktop's windows take them.
val Timings()
{
    val timings = val::object();
    timings.set("splashMs", kSplashMs);
    timings.set("fillDelayMs", kFillDelayMs);
    timings.set("boardSize", kBoardSize);
    return timings;
}

// The title window's texts once it has filled itself.
val FilledTitleTexts()
{
    const TitleTexts filled = TitleTextsFor(thePage->context.state);
    val texts = val::object();
    texts.set("caption", filled.caption);
    val stage = val::array();
    val best = val::array();
    val record = val::array();
    for (std::size_t i = 0; i < filled.stage.size(); ++i) {
        stage.call<void>("push", filled.stage[i]);
        best.call<void>("push", filled.best[i]);
        record.call<void>("push", filled.record[i]);
    }
    texts.set("stage", stage);
    texts.set("best", best);
    texts.set("record", record);
    return texts;
}

} // namespace

namespace page {
void Attach(PageContext& context)
{
    thePage = std::make_unique<Page>(context);
}
} // namespace page

extern "C" {

EMSCRIPTEN_KEEPALIVE void kf_splash_done()
{
    thePage->OnFlow([](ProgramFlow& flow) { flow.SplashDone(page::PageWarningBox()); });
}

EMSCRIPTEN_KEEPALIVE void kf_start_stage()
{
    thePage->OnGame([](GameRules& rules) { rules.StartStage(); });
}

EMSCRIPTEN_KEEPALIVE void kf_answer_clicked(int index)
{
    thePage->OnGame([index](GameRules& rules) { rules.AnswerClicked(index); });
}

EMSCRIPTEN_KEEPALIVE void kf_pass_clicked()
{
    thePage->OnGame([](GameRules& rules) { rules.PassClicked(); });
}

EMSCRIPTEN_KEEPALIVE void kf_pass_window_closed()
{
    thePage->OnGame([](GameRules& rules) { rules.PassWindowClosed(); });
}

EMSCRIPTEN_KEEPALIVE void kf_clear_bonus()
{
    thePage->OnGame([](GameRules& rules) { rules.ClearBonus(); });
}

EMSCRIPTEN_KEEPALIVE void kf_check_music()
{
    thePage->OnGame([](GameRules& rules) { rules.CheckMusic(); });
}

} // extern "C"

EMSCRIPTEN_BINDINGS(kotonohafuda_page)
{
    emscripten::function("start", &Start);
    emscripten::function("stageChosen", &StageChosen);
    emscripten::function("texts", &FixedTexts);
    emscripten::function("timings", &Timings);
    emscripten::function("titleTexts", &FilledTitleTexts);
}
