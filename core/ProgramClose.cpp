/*
 * Answers a close request by its reason: the program's own close passes, a player's No cancels,
 * otherwise the process ends.
 */
#include "ProgramClose.h"

void QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode, const CloseActions& actions)
{
    if (UnloadMode == CloseByProgram)
        return;
    if (UnloadMode == CloseByPlayer && !actions.confirmExit()) {
        Cancel = -1;
        return;
    }
    if (actions.beforeEnd)
        actions.beforeEnd();
    actions.terminate();
}
