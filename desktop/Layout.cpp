#include "Layout.h"

#include "Style.h"
#include "WindowLayout.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

QString Name(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QRect Pixels(const layout::Twips& place)
{
    return TwipsRect(place.left, place.top, place.width, place.height);
}

QColor ColourOf(const layout::Rgb& rgb)
{
    return { rgb.red, rgb.green, rgb.blue };
}

Qt::Alignment AlignmentOf(layout::Align align)
{
    switch (align) {
    case layout::Align::Left:
        return Qt::AlignLeft;
    case layout::Align::Right:
        return Qt::AlignRight;
    case layout::Align::Centre:
        break;
    }
    return Qt::AlignHCenter;
}

QWidget* Make(QWidget* form, Window window, const layout::ControlRow& row)
{
    const double points = layout::PointsOf(window, row);
    const QFont font = points > 0 ? Mincho(points) : form->font();
    switch (row.kind) {
    case layout::Kind::Label: {
        auto* label = new HeavyLabel(form);
        PlaceLabel(label, Pixels(row.place), AlignmentOf(row.align), font, row.opaque, row.border);
        if (row.ink) {
            QPalette ink = label->palette();
            ink.setColor(QPalette::WindowText, ColourOf(*row.ink));
            label->setPalette(ink);
        }
        return label;
    }
    case layout::Kind::Button: {
        auto* button = new HeavyButton(form);
        button->setGeometry(Pixels(row.place));
        if (row.points > 0)
            button->setFont(font);
        // No window has a default button.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case layout::Kind::TextBox: {
        auto* box = new QPlainTextEdit(form);
        box->setGeometry(Pixels(row.place));
        if (row.points > 0)
            box->setFont(font);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setTabChangesFocus(true);
        KeepBold(box);
        return box;
    }
    case layout::Kind::Rectangle:
        return new Shape(
            form, Pixels(row.place), row.outline, row.fill ? ColourOf(*row.fill) : QColor());
    case layout::Kind::Picture:
        return new Picture(form, Pixels(row.place));
    }
    return nullptr;
}

} // namespace

Qt::WindowFlags FlagsOf(Window window)
{
    const layout::WindowRow& row = layout::LayoutOf(window);
    switch (row.frame) {
    case layout::Frame::None:
        return Qt::SplashScreen | Qt::FramelessWindowHint;
    case layout::Frame::Dialog:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint;
    case layout::Frame::Single:
        break;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (row.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

void Build(QWidget* form, Window window, const std::function<void(const Place&)>& pressed)
{
    const layout::WindowRow& row = layout::LayoutOf(window);
    form->setObjectName(Name(NameOf(window)));
    form->setFixedSize(Px(row.width), Px(row.height));
    if (row.points > 0)
        form->setFont(Mincho(row.points));
    if (row.background) {
        QPalette background = form->palette();
        background.setColor(QPalette::Window, ColourOf(*row.background));
        form->setPalette(background);
        form->setAutoFillBackground(true);
    }
    if (row.caption != nullptr)
        form->setWindowTitle(Text(row.caption));
    if (row.modal)
        form->setWindowModality(Qt::ApplicationModal);

    // Only buttons and text boxes take the focus: they go in the focus order.
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const layout::ControlRow& control : row.controls) {
        QWidget* widget = Make(form, window, control);
        widget->setObjectName(ObjectName(window, control.control, control.index));
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const Place place { window, control.control, control.index };
            QObject::connect(
                button, &QAbstractButton::clicked, form, [pressed, place] { pressed(place); });
        }
        if (widget->focusPolicy() & Qt::TabFocus)
            focusOrder.emplace_back(control.tabIndex, widget);
    }
    std::sort(focusOrder.begin(), focusOrder.end());
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
    if (!focusOrder.empty())
        focusOrder.front().second->setFocus();
}

QString ObjectName(Window window, Control control, int index)
{
    const QString name = Name(NameOf(control));
    return ControlCount(window, control) > 1 ? name + QString::number(index) : name;
}

QWidget* ControlOf(const QWidget* form, const Place& place)
{
    if (form == nullptr || layout::Find(place.window, place.control, place.index) == nullptr)
        return nullptr;
    return form->findChild<QWidget*>(
        ObjectName(place.window, place.control, place.index), Qt::FindDirectChildrenOnly);
}

void Adopt(QTimer& timer, Timer which, QWidget* form)
{
    timer.setParent(form);
    timer.setObjectName(Name(NameOf(which)));
    timer.setTimerType(Qt::PreciseTimer);
}

QTimer* TimerOf(const QWidget* form, Timer timer)
{
    return form ? form->findChild<QTimer*>(Name(NameOf(timer)), Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace ui
