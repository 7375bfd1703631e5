#include "WindowSystem.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>
#include <string_view>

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

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Qt reads "-platform NAME", with one dash or two.
bool NamesPlatform(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg == "-platform")
            return true;
    }
    return false;
}

} // namespace

void ChooseWindowSystem(int argc, char** argv)
{
#ifdef _WIN32
    // Windows has one window system, whatever DISPLAY says (wine sets it to its X server).
    return;
#endif
    const std::string plugin = ChooseWindowSystem({
        .qpaPlatform = Environment("QT_QPA_PLATFORM"),
        .platformArgument = NamesPlatform(argc, argv),
        .display = Environment("DISPLAY"),
        .waylandDisplay = Environment("WAYLAND_DISPLAY"),
    });
    if (!plugin.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(plugin));
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace ui
