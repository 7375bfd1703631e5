// Which window system the program asks Qt for, from its environment and command line.

#include "WindowSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSystem, AnXServerWinsUnlessThePlayerChoseAnother)
{
    const struct {
        const char* qpa;
        bool argument;
        const char* display;
        const char* wayland;
        const char* chosen;
    } cases[] = {
        // A Wayland desktop with Xwayland, as GNOME and KDE start it: X first, and Wayland
        // should that X server not answer. Plain X.
        { "", false, ":0", "wayland-0", "xcb;wayland" },
        { "", false, ":1", "", "xcb" },
        // Wayland without an X server.
        { "", false, "", "wayland-0", "wayland" },
        // The player's choice stands.
        { "wayland", false, ":0", "wayland-0", "" },
        { "offscreen", false, "", "", "" },
        { "", true, ":0", "wayland-0", "" },
        // Nothing to go by: Qt says what is missing.
        { "", false, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "QT_QPA_PLATFORM=" << c.qpa << " -platform " << c.argument
            << " DISPLAY=" << c.display << " WAYLAND_DISPLAY=" << c.wayland);
        EXPECT_EQ(ui::ChooseWindowSystem({ c.qpa, c.argument, c.display, c.wayland }), c.chosen);
    }
}

} // namespace
