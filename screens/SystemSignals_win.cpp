#include "SystemSignals.h"

namespace ui {

std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& /*close*/)
{
    return nullptr;
}

} // namespace ui
