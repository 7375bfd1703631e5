#include "WindowSystem.h"

#include <QGuiApplication>

namespace ui {

std::string ChooseWindowSystem(const WindowSystemSetting& setting)
{
    if (!setting.qpaPlatform.empty() || setting.platformArgument)
        return {};
    const bool x = !setting.display.empty();
    const bool wayland = !setting.waylandDisplay.empty();
    // xcb gives way when its server does not answer (a stale or forwarded DISPLAY), and Qt
    // then tries the next; Wayland is asked for only where a compositor is there, so that
    // plain X never looks for the Wayland plugin.
    if (x && wayland)
        return "xcb;wayland";
    if (x)
        return "xcb";
    if (wayland)
        return "wayland";
    return {};
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace ui
