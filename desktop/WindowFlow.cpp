#include "WindowFlow.h"

#include "Context.h"
#include "ProgramEnd.h"
#include "frmMain.h"
#include "frmTitle.h"

namespace ui {

WindowFlow::WindowFlow(Context& context, QWidget& asking)
    : context_(context)
    , asking_(asking)
{ }

void WindowFlow::Show(FlowWindow window)
{
    QWidget* shown = nullptr;
    switch (window) {
    case FlowWindow::Title:
        shown = new frmTitle(context_);
        break;
    case FlowWindow::Game:
        shown = new frmMain(context_);
        break;
    case FlowWindow::Splash:
        return; // shown once, by main, before the flow begins
    }
    shown->show();
}

void WindowFlow::Close(FlowWindow window)
{
    // The title and the game window close as the program's own close (no question asked);
    // the splash only hides.
    if (auto* form = dynamic_cast<Form*>(&asking_); form && window != FlowWindow::Splash)
        form->Unload();
    else
        asking_.hide();
}

DesktopFlow::DesktopFlow(Context& context, QWidget& asking)
    : view_(context, asking)
    , flow_(context.state, context.scoreFile, view_)
{ }

} // namespace ui
