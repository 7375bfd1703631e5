#include "RunningMark.h"

namespace platform {

void MarkRunning()
{ }

} // namespace platform
