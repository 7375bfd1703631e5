#pragma once
// What every window of the program shares: the Mincho font, twips, message boxes, the
// program's own end, and the close handling with its reasons.

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>

class QCloseEvent;

namespace ui {

// 15 twips are one pixel at 96 dpi.
constexpr int Px(int twips)
{
    return twips / 15;
}
QRect TwipsRect(int left, int top, int width, int height);

// Bold Japanese Mincho at the given point size: "ＭＳ 明朝" where the system has it, otherwise
// the nearest Mincho face installed.
QFont Mincho(qreal pointSize);

// A modal message box with Japanese buttons ("OK", "はい", "いいえ"); Yes is the default.
QMessageBox::StandardButton MsgBox(QWidget* parent, const QString& text, const QString& title,
    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon);

// The warning box of the score file, parented to `parent`.
std::function<void(const std::string&, const std::string&)> WarningBoxOver(QWidget* parent);

// A label as the windows use it: text, alignment, font, opaque or transparent background.
QLabel* MakeLabel(QWidget* parent, const QRect& place, const QString& text, Qt::Alignment align,
    const QFont& font, bool opaque, bool border = false);
void PlaceLabel(QLabel* label, const QRect& place, Qt::Alignment align, const QFont& font,
    bool opaque, bool border = false);

// Text so large on the device (the big title) that the system draws its glyphs as outlines,
// or any text on a scaled screen, loses the synthetic bold of a face that has no bold of its
// own. These widgets then thicken the outlines themselves; other text is drawn as usual.
bool OutlinesLoseBold(const QFont& font, qreal devicePixelRatio);
class HeavyLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
class HeavyButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rectangle drawn on a window: an outline of `lineWidth` pixels in the window-text colour
// (0 for none), and a solid fill when `fill` is valid.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const QRect& place, int lineWidth, QColor fill = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lineWidth_;
    QColor fill_;
};

// Moves a window so that its frame is centred on the screen it is on.
void CentreOnScreen(QWidget* window);

// Ends the process at once: nothing further runs and nothing is saved.
void TerminateProcess();
// Tests put a recorder in place of the real end (nullptr restores it).
void SetTerminateForTesting(std::function<void()> terminate);

// Why a window is being closed.
enum CloseReason : std::int16_t {
    CloseByPlayer = 0, // close box, window menu, Alt+F4
    CloseByProgram = 1,
    CloseBySession = 2, // the session ends or the user logs off
    CloseByTaskManager = 3, // a signal asked the program to end
};

// A top-level window that is asked before it closes and is told why.
class Form : public QWidget {
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Form() override;

    // Closes the window on the program's own behalf.
    void Unload();
    // The newest open window that handles closes, or null.
    static Form* Newest();

    // The close handling: `Cancel` set to true keeps the window open.
    virtual void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Opens centred on the screen: these windows have no owner.
    void showEvent(QShowEvent* event) override;

private:
    bool unloading_ = false;
    bool placed_ = false;
};

// True once the session manager has asked the program to save: the closes that follow
// come from the session, not from the player.
void SetSessionEnding();

// Routes SIGTERM, SIGINT and SIGHUP to the close handling of the newest window, as a
// system close; with no such window the process ends at once.
void InstallSystemCloseHandling();
// The same as a signal arriving, for tests.
void SystemClose();

// Asks "「ことのは札」を終了します。よろしいですか？"; true for Yes.
bool ConfirmExit(QWidget* parent);

} // namespace ui
