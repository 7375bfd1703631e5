#pragma once
// How the program's windows look: the Mincho font, places in twips, labels and buttons whose
// bold survives any scale, the drawn rectangles and pictures, and the message boxes.

#include "ProgramView.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>

class QPlainTextEdit;

namespace ui {

// The program's texts are UTF-8.
QString Text(const std::string& text);

// 15 twips are one pixel at 96 dpi.
constexpr int Px(int twips)
{
    return twips / 15;
}
QRect TwipsRect(int left, int top, int width, int height);

// Bold Japanese Mincho at the given point size: "ＭＳ 明朝" where the system has it, otherwise
// the nearest Mincho face installed.
QFont Mincho(qreal pointSize);

// Shows the program's box modal over `parent` and returns at once; `closed` is told how it was
// closed. Its first button is the default; its close box and Escape answer as its No, or as
// its OK where that is its only button.
void ShowMessageBox(QWidget* parent, const Box& box, std::function<void(BoxAnswer)> closed);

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

// The same for the text of a text box, as set or as typed.
void KeepBold(QPlainTextEdit* box);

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

// A window's picture, drawn unscaled from its top left corner.
class Picture : public QWidget {
public:
    Picture(QWidget* parent, const QRect& place);
    void setPixmap(const QPixmap& pixmap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
};

// Moves a window so that its frame is centred on the screen it is on.
void CentreOnScreen(QWidget* window);

} // namespace ui
