#pragma once
// The page's side of the program's view: each of the nine calls goes on to the page's
// JavaScript (Module.page, web/site/js/page.js), which carries it out on the document, naming
// windows and controls by core's names (its elements' data-window and data-control). Nothing
// here keeps a state: the program decides, the page draws.

#include "ProgramView.h"

namespace page {

class PageView final : public ProgramView {
public:
    void Open(Window window) override;
    void Close(Window window) override;
    void SetVisible(Window window, bool visible) override;
    void SetText(const Place& place, const std::string& text) override;
    void SetEnabled(const Place& place, bool enabled) override;
    void StartTimer(Timer timer, int intervalMs) override;
    void StopTimer(Timer timer) override;
    void ShowBox(const Box& box) override;
    void End() override;
};

} // namespace page
