#pragma once
// The title window: the stage choice, with each stage's best score and record score.

#include "GameState.h"
#include "ProgramEnd.h"

#include <QTimer>
#include <array>

class QLabel;
class QPushButton;

class frmTitle : public ui::Form<QWidget> {
public:
    explicit frmTitle(Program& program, QWidget* parent = nullptr);

    // The controls, made from the window's table (Layout.h).
    QWidget* Shape1;
    QLabel* lblTitle;
    QLabel* Label1;
    std::array<QPushButton*, kStageCount> cmdLevel {};
    std::array<QLabel*, kStageCount> lblBestScore {};
    std::array<QLabel*, kStageCount> lblWorldScore {};
    QLabel* Label2;

    QTimer TimerInit;

    // The event handler, handed to the program; the stage buttons' presses go to it as they are.
    void TimerInit_Timer();
};
