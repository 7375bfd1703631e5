#pragma once
// The game window: the 6 x 6 board of kanji, the reading asked, the scores and the pass
// button. It carries out what the game rules ask of it and hands them its events.

#include "GameRules.h"
#include "ProgramEnd.h"
#include "WordList.h"

#include <QTimer>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
struct Context;

class frmMain : public ui::Form, private GameView {
public:
    explicit frmMain(Context& context, QWidget* parent = nullptr);
    ~frmMain() override;

    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

    // The event handlers.
    void TimerInit_Timer();
    void cmdKanji_Click(std::int16_t Index);
    void cmdPass_Click();
    void TimerPass_Timer();
    void TimerBonus_Timer();
    void BGM_Check_Timer();

    // The rule procedures, run by the handlers.
    void StartStage();
    void ShowQuestion();
    void NextQuestion();

    GameRules& Rules() { return *rules_; }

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

    QTimer TimerInit; // 50 ms
    QTimer TimerPass; // 5000 ms
    QTimer TimerBonus; // 1000 ms
    QTimer BGM_Check; // 1000 ms

private:
    void Form_Load();
    QTimer& TimerFor(GameTimer timer);
    QLabel* LabelFor(GameText target);

    // GameView
    void HideWindow() override;
    void ShowWindow() override;
    void SetBoardButton(int index, const std::string& caption) override;
    void SetText(GameText target, const std::string& text) override;
    void SetPassEnabled(bool enabled) override;
    void StartTimer(GameTimer timer) override;
    void StopTimer(GameTimer timer) override;
    void PlaySoundFile(const std::string& file) override;
    void PlayMidi(const std::string& file) override;
    void CheckMidiLoop() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void ShowAnswerList() override;
    void CloseAndShowTitle() override;
    bool ConfirmExit() override;
    void Terminate() override;

    Context& context_;
    std::unique_ptr<GameRules> rules_;
};
