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

    QWidget* Shape1;
    QLabel* lblTitle;
    QLabel* Label1;
    std::array<QPushButton*, kStageCount> cmdLevel {};
    std::array<QLabel*, kStageCount> lblBestScore {};
    std::array<QLabel*, kStageCount> lblWorldScore {};
    QLabel* Label2;

    QTimer TimerInit;

    // The event handlers, each handed to the program.
    void TimerInit_Timer();
    void cmdLevel_Click(std::int16_t Index);

    // The control the program names, or null.
    QWidget* ControlAt(Control control, int index);
};
