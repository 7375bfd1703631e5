#include "Style.h"

#include "SystemSignals.h"
#include "WindowSystem.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ui {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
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

namespace {

QMessageBox::StandardButton ButtonFor(BoxAnswer answer)
{
    switch (answer) {
    case BoxAnswer::Yes:
        return QMessageBox::Yes;
    case BoxAnswer::No:
        return QMessageBox::No;
    case BoxAnswer::Ok:
    case BoxAnswer::Closed:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconFor(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void ShowMessageBox(QWidget* parent, const Box& box, std::function<void(BoxAnswer)> closed)
{
    auto* shown = new WithCloseBox<QMessageBox>(
        IconFor(box.icon), Text(box.title), Text(box.text), QMessageBox::NoButton, parent);
    for (const auto& [answer, caption] : box.buttons) {
        QPushButton* button = shown->addButton(ButtonFor(answer));
        button->setText(Text(caption));
        button->setIcon(QIcon());
        if (shown->defaultButton() == nullptr)
            shown->setDefaultButton(button);
    }
    // A box as wide as its title needs, with room for the title bar's icon and buttons:
    // a short message would otherwise leave the title cut off. On Wayland Qt draws the title
    // bar itself, and needs more.
    if (auto* grid = qobject_cast<QGridLayout*>(shown->layout())) {
        const int titleBarRoom = OnWayland() ? 170 : 110;
        const int width
            = shown->fontMetrics().horizontalAdvance(shown->windowTitle()) + titleBarRoom;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Modal over every window, as a box the program waits at, but nothing waits here: the
    // program goes on from `closed`.
    shown->setWindowModality(Qt::ApplicationModal);
    QObject::connect(shown, &QMessageBox::finished, shown, [shown, closed = std::move(closed)] {
        const QMessageBox::StandardButton pressed = shown->standardButton(shown->clickedButton());
        shown->deleteLater();
        closed(pressed == QMessageBox::Yes   ? BoxAnswer::Yes
                : pressed == QMessageBox::No ? BoxAnswer::No
                : pressed == QMessageBox::Ok ? BoxAnswer::Ok
                                             : BoxAnswer::Closed);
    });
    shown->show();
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
    // The frame alone, if any: QLabel's own paint would draw the text as well, without the bold.
    QFrame::paintEvent(event); // NOLINT(bugprone-parent-virtual-call)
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

Picture::Picture(QWidget* parent, const QRect& place)
    : QWidget(parent)
{
    setGeometry(place);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::setPixmap(const QPixmap& pixmap)
{
    pixmap_ = pixmap;
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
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

} // namespace ui
