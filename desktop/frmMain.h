#pragma once
// The game window: the board of kanji, the reading asked, the scores and the pass button. It
// hands every click and tick to the program, which runs the game's rules.

#include "ProgramEnd.h"
#include "WordList.h"

#include <QTimer>
#include <array>

class QLabel;
class QPushButton;

class frmMain : public ui::Form<QWidget> {
public:
    explicit frmMain(Program& program, QWidget* parent = nullptr);

    // The controls, made from the window's table (Layout.h).
    QLabel* lblLevel;
    QLabel* lblShutsudai;
    QLabel* Label1;
    QLabel* lblHiScore;
    QLabel* Label2;
    QLabel* lblScore;
    QLabel* Label3;
    QLabel* lblBonus;
    QPushButton* cmdPass;
    QLabel* lblYomi;
    QWidget* Shape1;
    std::array<QPushButton*, kBoardSize> cmdKanji {};

    QTimer TimerInit;
    QTimer TimerPass;
    QTimer TimerBonus;
    QTimer BGM_Check;

    // The event handlers, each handed to the program; the buttons' presses go to it as they are.
    void TimerInit_Timer();
    void TimerPass_Timer();
    void TimerBonus_Timer();
    void BGM_Check_Timer();

    // The deal is never seen half done: hidden while the board is dealt, then drawn at once.
    void SetDealt(bool dealt);
};
