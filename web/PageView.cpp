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

// The names of core's lists are string literals, ended as C strings are.
const char* Named(std::string_view name)
{
    return name.data();
}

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

} // namespace

void PageView::Open(Window window)
{
    kf_page_open(Named(NameOf(window)));
}

void PageView::Close(Window window)
{
    kf_page_close(Named(NameOf(window)));
}

void PageView::SetVisible(Window window, bool visible)
{
    kf_page_set_visible(Named(NameOf(window)), visible ? 1 : 0);
}

void PageView::SetText(const Place& place, const std::string& text)
{
    kf_page_set_text(
        Named(NameOf(place.window)), Named(NameOf(place.control)), place.index, text.c_str());
}

void PageView::SetEnabled(const Place& place, bool enabled)
{
    kf_page_set_enabled(
        Named(NameOf(place.window)), Named(NameOf(place.control)), place.index, enabled ? 1 : 0);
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
    kf_page_show_box(Named(NameOf(box.over)), box.title.c_str(), box.text.c_str(),
        IconName(box.icon), static_cast<int>(answers.size()), answers.data(), captions.data());
}

void PageView::End()
{
    kf_page_end();
}

} // namespace page
