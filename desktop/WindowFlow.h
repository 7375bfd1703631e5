#pragma once
// The desktop's side of the program's flow: each window that the flow shows is a fresh Qt
// window, and the window that told the flow it was done is the one that closes.

#include "ProgramFlow.h"

class QWidget;
struct Context;

namespace ui {

class WindowFlow : public FlowView {
public:
    // `asking` is the window whose event drives the flow: the one a Close() closes.
    WindowFlow(Context& context, QWidget& asking);

    void Show(FlowWindow window) override;
    void Close(FlowWindow window) override;

private:
    Context& context_;
    QWidget& asking_;
};

// The flow over the context's state and score file, driven from the window `asking`.
class DesktopFlow {
public:
    DesktopFlow(Context& context, QWidget& asking);
    ProgramFlow* operator->() { return &flow_; }

private:
    WindowFlow view_;
    ProgramFlow flow_;
};

} // namespace ui
