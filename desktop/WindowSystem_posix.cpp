// The choice of window system on POSIX, where X and Wayland may both be there.
#include "WindowSystem.h"

#include <QByteArray>

#include <cstdlib>
#include <string_view>

namespace ui {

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
    const std::string plugin = ChooseWindowSystem({
        .qpaPlatform = Environment("QT_QPA_PLATFORM"),
        .platformArgument = NamesPlatform(argc, argv),
        .display = Environment("DISPLAY"),
        .waylandDisplay = Environment("WAYLAND_DISPLAY"),
    });
    if (!plugin.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(plugin));
}

} // namespace ui
