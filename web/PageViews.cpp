#include "PageViews.h"

#include "AnswerList.h"
#include "M_Function.h"
#include "WordList.h"

#include <emscripten/emscripten.h>

#include <utility>

// The page's JavaScript, reached through the module object. Names are quoted so that a
// minifier leaves them whole. Numbers stand for core's enumerations, in their order.
// clang-format off
EM_JS(void, kf_page_show, (int window), { Module['page']['show'](window); });
EM_JS(void, kf_page_close, (int window), { Module['page']['close'](window); });
EM_JS(void, kf_page_already_open, (), { Module['page']['alreadyOpen'](); });
EM_JS(void, kf_page_end, (), { Module['page']['end'](); });
EM_JS(void, kf_page_hide_game, (), { Module['page']['hideGame'](); });
EM_JS(void, kf_page_show_game, (), { Module['page']['showGame'](); });
EM_JS(void, kf_page_set_board_button, (int index, const char* caption), {
    Module['page']['setBoardButton'](index, UTF8ToString(caption));
});
EM_JS(void, kf_page_set_text, (int target, const char* text), {
    Module['page']['setText'](target, UTF8ToString(text));
});
EM_JS(void, kf_page_set_pass_enabled, (int enabled), {
    Module['page']['setPassEnabled'](enabled !== 0);
});
EM_JS(void, kf_page_start_timer, (int timer, int interval), {
    Module['page']['startTimer'](timer, interval);
});
EM_JS(void, kf_page_stop_timer, (int timer), { Module['page']['stopTimer'](timer); });
// The modal ones: the C++ waits until the page's dialog is closed.
EM_ASYNC_JS(void, kf_page_show_message, (const char* text, const char* title, int warning), {
    await Module['page']['showMessage'](UTF8ToString(text), UTF8ToString(title), warning !== 0);
});
EM_ASYNC_JS(void, kf_page_show_answer_list, (const char* text), {
    await Module['page']['showAnswerList'](UTF8ToString(text));
});
// clang-format on

namespace page {

namespace {

// A text box has one kind of line break: the page shows LF where the program's texts have
// CR LF, as the desktop's windows do.
std::string WithLineBreaks(std::string text)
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

void ShowModal(const std::string& text, const std::string& title, bool warning)
{
    kf_page_show_message(WithLineBreaks(text).c_str(), title.c_str(), warning ? 1 : 0);
}

} // namespace

void ShowWindow(FlowWindow window)
{
    kf_page_show(static_cast<int>(window));
}

void CloseWindow(FlowWindow window)
{
    kf_page_close(static_cast<int>(window));
}

void ShowAlreadyOpen()
{
    kf_page_already_open();
}

WarningBox PageWarningBox()
{
    return [](const std::string& text, const std::string& title) { ShowModal(text, title, true); };
}

PageGameView::PageGameView(
    M_Function& media, const WordList& words, std::function<void()> closeAndShowTitle)
    : media_(media)
    , words_(words)
    , closeAndShowTitle_(std::move(closeAndShowTitle))
{ }

void PageGameView::HideWindow()
{
    kf_page_hide_game();
}

void PageGameView::ShowWindow()
{
    kf_page_show_game();
}

void PageGameView::SetBoardButton(int index, const std::string& caption)
{
    kf_page_set_board_button(index, caption.c_str());
}

void PageGameView::SetText(GameText target, const std::string& text)
{
    kf_page_set_text(static_cast<int>(target), text.c_str());
}

void PageGameView::SetPassEnabled(bool enabled)
{
    kf_page_set_pass_enabled(enabled ? 1 : 0);
}

void PageGameView::StartTimer(GameTimer timer)
{
    kf_page_start_timer(static_cast<int>(timer), IntervalOf(timer));
}

void PageGameView::StopTimer(GameTimer timer)
{
    kf_page_stop_timer(static_cast<int>(timer));
}

void PageGameView::PlaySoundFile(const std::string& file)
{
    media_.PlaySoundFile(media_.GetAppPath() + file, 1);
}

void PageGameView::PlayMidi(const std::string& file)
{
    media_.PlayMidi(file.empty() ? std::string() : media_.GetAppPath() + file);
}

void PageGameView::ShowMessage(const std::string& text, const std::string& title)
{
    ShowModal(text, title, false);
}

void PageGameView::CheckMidiLoop()
{
    media_.CheckMidiLoop();
}

void PageGameView::ShowAnswerList()
{
    kf_page_show_answer_list(
        WithLineBreaks(kAnswerListHeading + AnswerListEntries(words_)).c_str());
}

void PageGameView::CloseAndShowTitle()
{
    closeAndShowTitle_();
}

// The page's game window is never closed by the player but through the browser's own leave
// question: the rules' close handling, which asks these two, does not run on the page.
bool PageGameView::ConfirmExit()
{
    return false;
}

void PageGameView::Terminate()
{
    kf_page_end();
}

} // namespace page
