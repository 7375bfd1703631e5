#include "PageView.h"

#include <emscripten/emscripten.h>

#include <array>
#include <string>
#include <vector>

// The page's JavaScript, reached through the module object. Names are quoted so that a
// minifier leaves them whole. Timers and box answers are numbers the page only hands back.
// clang-format off
EM_JS(void, kf_page_open, (const char* window), {
    Module['page']['open'](UTF8ToString(window));
});
EM_JS(void, kf_page_close, (const char* window), {
    Module['page']['close'](UTF8ToString(window));
});
EM_JS(void, kf_page_set_visible, (const char* window, int visible), {
    Module['page']['setVisible'](UTF8ToString(window), visible !== 0);
});
EM_JS(void, kf_page_set_text, (const char* window, const char* control, int index, const char* text), {
    Module['page']['setText'](UTF8ToString(window), UTF8ToString(control), index, UTF8ToString(text));
});
EM_JS(void, kf_page_set_enabled, (const char* window, const char* control, int index, int enabled), {
    Module['page']['setEnabled'](UTF8ToString(window), UTF8ToString(control), index, enabled !== 0);
});
EM_JS(void, kf_page_start_timer, (int timer, int intervalMs), {
    Module['page']['startTimer'](timer, intervalMs);
});
EM_JS(void, kf_page_stop_timer, (int timer), {
    Module['page']['stopTimer'](timer);
});
EM_JS(void, kf_page_show_box, (const char* over, const char* title, const char* text, const char* icon,
                               int count, const int* answers, const char* const* captions), {
    var buttons = [];
    for (var i = 0; i < count; i++) {
        buttons.push({ 'answer': HEAP32[(answers >> 2) + i],
                       'caption': UTF8ToString(HEAPU32[(captions >> 2) + i]) });
    }
    Module['page']['showBox']({ 'over': UTF8ToString(over), 'title': UTF8ToString(title),
                                'text': UTF8ToString(text), 'icon': UTF8ToString(icon),
                                'buttons': buttons });
});
EM_JS(void, kf_page_end, (), {
    Module['page']['end']();
});
// clang-format on

namespace page {

namespace {

constexpr std::array kWindowNames { "splash", "title", "game", "answers" };
static_assert(kWindowNames.size() == static_cast<std::size_t>(Window::Answers) + 1);
constexpr std::array kControlNames { "Caption", "lblTitle", "Label1", "cmdLevel", "lblBestScore",
    "lblWorldScore", "Label2", "lblLevel", "lblShutsudai", "lblHiScore", "lblScore", "Label3",
    "lblBonus", "cmdPass", "lblYomi", "cmdKanji", "txtAnswer", "cmdTitle" };
static_assert(kControlNames.size() == static_cast<std::size_t>(Control::cmdTitle) + 1);

const char* IconName(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Question:
        return "question";
    case BoxIcon::Warning:
        return "warning";
    case BoxIcon::None:
        break;
    }
    return "";
}

template<typename Enum, std::size_t N>
std::optional<Enum> Named(const std::array<const char*, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace

const char* NameOf(Window window)
{
    return kWindowNames.at(static_cast<std::size_t>(window));
}

const char* NameOf(Control control)
{
    return kControlNames.at(static_cast<std::size_t>(control));
}

std::optional<Window> WindowNamed(std::string_view name)
{
    return Named<Window>(kWindowNames, name);
}

std::optional<Control> ControlNamed(std::string_view name)
{
    return Named<Control>(kControlNames, name);
}

void PageView::Open(Window window)
{
    kf_page_open(NameOf(window));
}

void PageView::Close(Window window)
{
    kf_page_close(NameOf(window));
}

void PageView::SetVisible(Window window, bool visible)
{
    kf_page_set_visible(NameOf(window), visible ? 1 : 0);
}

void PageView::SetText(const Place& place, const std::string& text)
{
    kf_page_set_text(NameOf(place.window), NameOf(place.control), place.index, text.c_str());
}

void PageView::SetEnabled(const Place& place, bool enabled)
{
    kf_page_set_enabled(NameOf(place.window), NameOf(place.control), place.index, enabled ? 1 : 0);
}

void PageView::StartTimer(Timer timer, int intervalMs)
{
    kf_page_start_timer(static_cast<int>(timer), intervalMs);
}

void PageView::StopTimer(Timer timer)
{
    kf_page_stop_timer(static_cast<int>(timer));
}

void PageView::ShowBox(const Box& box)
{
    std::vector<int> answers;
    std::vector<const char*> captions;
    for (const auto& [answer, caption] : box.buttons) {
        answers.push_back(static_cast<int>(answer));
        captions.push_back(caption.c_str());
    }
    kf_page_show_box(NameOf(box.over), box.title.c_str(), box.text.c_str(), IconName(box.icon),
        static_cast<int>(answers.size()), answers.data(), captions.data());
}

void PageView::End()
{
    kf_page_end();
}

} // namespace page
