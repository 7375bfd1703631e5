#include "WindowSystem.h"

namespace ui {

void ChooseWindowSystem(int, char**)
{
    // Windows has one window system, whatever DISPLAY says (wine sets it to its X server).
}

} // namespace ui
