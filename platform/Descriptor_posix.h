#pragma once
// A POSIX file descriptor that is closed when its holder goes.

#include <unistd.h>

#include <utility>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    { }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Hands the descriptor on: it is no longer closed here.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace platform
