#pragma once
// Which window system the program's windows go to. Where an X server is there, the game uses
// it: there its windows are placed and centred and their title bars follow their flags, none
// of which Qt 6.4 can do on Wayland, and Qt then never looks for its Wayland plugin (whose
// absence it would warn of at every start). Native Wayland where there is no X server, and
// where DISPLAY names one that does not answer while a compositor is there too. A choice the
// player made (QT_QPA_PLATFORM, or -platform on the command line) stands.

#include <string>

namespace ui {

struct WindowSystemSetting {
    std::string qpaPlatform; // QT_QPA_PLATFORM
    bool platformArgument = false; // -platform given on the command line
    std::string display; // DISPLAY: an X server
    std::string waylandDisplay; // WAYLAND_DISPLAY: a Wayland compositor
};

// The Qt platform plugins to try, in turn, separated by semicolons; or empty to leave the
// choice to Qt.
std::string ChooseWindowSystem(const WindowSystemSetting& setting);

// Makes the choice for this process, from its environment and command line; before the
// application object is made.
void ChooseWindowSystem(int argc, char** argv);

// Whether the windows are native Wayland ones: then a hidden window is destroyed and made
// anew when shown, and Qt draws the title bars itself.
bool OnWayland();

} // namespace ui
