#include "Style.h"

#include "SystemSignals.h"
#include "WindowSystem.h"
#include "WindowTexts.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTimer>

namespace ui {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString WithLineBreaks(const std::string& text)
{
    QString shown = Text(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return { Px(left), Px(top), Px(width), Px(height) };
}

QFont Mincho(qreal pointSize)
{
    QFont font;
    font.setFamilies({ QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"),
        QStringLiteral("IPAex明朝"), QStringLiteral("IPAexMincho"), QStringLiteral("IPA明朝"),
        QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP"),
        QStringLiteral("Source Han Serif JP"), QStringLiteral("serif") });
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

QMessageBox::StandardButton MsgBox(QWidget* parent, const QString& text, const QString& title,
    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    WithCloseBox<QMessageBox> box(icon, title, text, buttons, parent);
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    if (auto* ok = box.button(QMessageBox::Ok))
        ok->setText(Text(kOkText));
    if (auto* yes = box.button(QMessageBox::Yes)) {
        yes->setText(Text(kYesText));
        box.setDefaultButton(QMessageBox::Yes);
    }
    if (auto* no = box.button(QMessageBox::No))
        no->setText(Text(kNoText));
    // A box as wide as its title needs, with room for the title bar's icon and buttons:
    // a short message would otherwise leave the title cut off. On Wayland Qt draws the title
    // bar itself, and needs more.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleBarRoom = OnWayland() ? 170 : 110;
        const int width = box.fontMetrics().horizontalAdvance(title) + titleBarRoom;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

std::function<void(const std::string&, const std::string&)> WarningBoxOver(QWidget* parent)
{
    return [parent](const std::string& text, const std::string& title) {
        MsgBox(parent, WithLineBreaks(text), Text(title), QMessageBox::Ok, QMessageBox::Warning);
    };
}

QLabel* MakeLabel(QWidget* parent, const QRect& place, const QString& text, Qt::Alignment align,
    const QFont& font, bool opaque, bool border)
{
    auto* label = new HeavyLabel(text, parent);
    PlaceLabel(label, place, align, font, opaque, border);
    return label;
}

void PlaceLabel(QLabel* label, const QRect& place, Qt::Alignment align, const QFont& font,
    bool opaque, bool border)
{
    label->setGeometry(place);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFont(font);
    label->setAutoFillBackground(opaque);
    if (border)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
}

namespace {

// Qt keeps glyphs up to 64 device pixels as bitmaps; larger ones it draws as outlines.
constexpr qreal kLargestCachedGlyph = 64;

// Fills the text's outlines and strokes them about as wide as the synthetic bold of
// smaller sizes, placed in `box` as a label or a button places its text.
void DrawHeavyText(QPainter& painter, const QRectF& box, Qt::Alignment align, const QFont& font,
    const QString& text, const QColor& ink)
{
    QFont plain = font;
    plain.setBold(false);
    QPainterPath path;
    path.addText(0, 0, plain, text);
    const QFontMetricsF metrics(plain);
    const qreal width = metrics.horizontalAdvance(text);
    qreal x = box.left() + (box.width() - width) / 2;
    if (align & Qt::AlignLeft)
        x = box.left();
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    const qreal y = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(x, y);
    painter.fillPath(path, ink);
    if (font.bold()) {
        const qreal stroke = QFontInfo(plain).pixelSize() / 24.0;
        painter.strokePath(path, QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.restore();
}

} // namespace

bool OutlinesLoseBold(const QFont& font, qreal devicePixelRatio)
{
    // Scaled windows lose the synthetic bold at every size (seen under X11 at 200 %).
    return font.bold()
        && (devicePixelRatio > 1
            || QFontInfo(font).pixelSize() * devicePixelRatio >= kLargestCachedGlyph);
}

void HeavyLabel::paintEvent(QPaintEvent* event)
{
    if (!OutlinesLoseBold(font(), devicePixelRatioF())) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event); // the frame, if any
    QPainter painter(this);
    DrawHeavyText(painter, contentsRect(), alignment(), font(), text(),
        palette().color(QPalette::WindowText));
}

void HeavyButton::paintEvent(QPaintEvent* event)
{
    if (!OutlinesLoseBold(font(), devicePixelRatioF())) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    DrawHeavyText(painter, box, Qt::AlignHCenter, font(), caption,
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
}

namespace {

// Gives every character of a text box the regular face and the outline pen that HeavyLabel
// strokes its text with. The stroke goes round the regular outlines, as HeavyLabel's does:
// round outlines that are already bold it would make bold twice over. The document itself is
// left alone: the format is laid over each block as it is drawn, so text the player types is
// drawn the same way.
class HeavyTextFormat : public QSyntaxHighlighter {
public:
    HeavyTextFormat(QTextDocument* document, const QFont& font, const QColor& ink)
        : QSyntaxHighlighter(document)
    {
        QFont plain = font;
        plain.setBold(false);
        format_.setFontWeight(QFont::Normal);
        format_.setTextOutline(QPen(
            ink, QFontInfo(plain).pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

protected:
    void highlightBlock(const QString& text) override
    {
        setFormat(0, static_cast<int>(text.size()), format_);
    }

private:
    QTextCharFormat format_;
};

} // namespace

void KeepBold(QPlainTextEdit* box)
{
    if (!OutlinesLoseBold(box->font(), box->devicePixelRatioF()))
        return;
    auto* format
        = new HeavyTextFormat(box->document(), box->font(), box->palette().color(QPalette::Text));
    format->rehighlight(); // now, not once the event loop comes round: the text is on show
}

Shape::Shape(QWidget* parent, const QRect& place, int lineWidth, QColor fill)
    : QWidget(parent)
    , lineWidth_(lineWidth)
    , fill_(fill)
{
    setGeometry(place);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (fill_.isValid())
        painter.fillRect(rect(), fill_);
    if (lineWidth_ > 0) {
        // The line lies inside the shape's bounds.
        painter.setPen(QPen(palette().color(QPalette::WindowText), lineWidth_, Qt::SolidLine,
            Qt::SquareCap, Qt::MiterJoin));
        const int inset = lineWidth_ / 2;
        painter.drawRect(
            rect().adjusted(inset, inset, -(lineWidth_ - inset), -(lineWidth_ - inset)));
    }
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void Enable(QTimer& timer)
{
    if (!timer.isActive())
        timer.start();
}

bool ConfirmExit(QWidget* parent)
{
    return MsgBox(parent, Text(kExitQuestionText), Text(kExitQuestionTitle),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Question)
        == QMessageBox::Yes;
}

} // namespace ui
