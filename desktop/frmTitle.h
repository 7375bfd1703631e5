#pragma once
// The title window: the stage choice, with each stage's best score and record score.

#include "GameState.h"
#include "ProgramEnd.h"

#include <QTimer>
#include <array>

class QLabel;
class QPushButton;
struct Context;

class frmTitle : public ui::Form {
public:
    explicit frmTitle(Context& context, QWidget* parent = nullptr);

    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

    QWidget* Shape1;
    QLabel* lblTitle;
    QLabel* Label1;
    std::array<QPushButton*, kStageCount> cmdLevel {};
    std::array<QLabel*, kStageCount> lblBestScore {};
    std::array<QLabel*, kStageCount> lblWorldScore {};
    QLabel* Label2;
    QTimer TimerInit; // 50 ms, running when the window loads

    // The event handlers.
    void TimerInit_Timer();
    void cmdLevel_Click(std::int16_t Index);

private:
    void Form_Load();

    Context& context_;
};
