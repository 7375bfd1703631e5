#include "RunningMark.h"

namespace platform {

void MarkRunning(const std::filesystem::path&)
{ }

} // namespace platform
