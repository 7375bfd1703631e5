#pragma once
// A POSIX file descriptor that is closed when its holder goes: the system's handle, seen as the
// int the POSIX calls take. It is handed on to the shared flows as a SystemHandle.

#include "SystemHandle.h"

namespace platform {

class Descriptor : public SystemHandle {
public:
    explicit Descriptor(int fd)
        : SystemHandle(fd) // -1, a failed open, is no handle
    { }

    int get() const { return static_cast<int>(SystemHandle::get()); }
};

} // namespace platform
