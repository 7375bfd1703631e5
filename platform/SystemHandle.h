#pragma once
// An open file or folder, or a held lock, of the system: a descriptor on POSIX, a HANDLE on
// Windows. It is let go when its holder goes. The flows shared by both systems hold their
// system's handles in it without knowing what they are.

#include <cstdint>
#include <utility>

namespace platform {

class SystemHandle {
public:
    using Value = std::intptr_t;
    static constexpr Value kNone = -1;

    SystemHandle() = default;
    explicit SystemHandle(Value value)
        : value_(value)
    { }
    ~SystemHandle() { Reset(); }
    SystemHandle(SystemHandle&& other) noexcept
        : value_(std::exchange(other.value_, kNone))
    { }
    SystemHandle& operator=(SystemHandle&& other) noexcept
    {
        if (this != &other) {
            Reset();
            value_ = std::exchange(other.value_, kNone);
        }
        return *this;
    }
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;

    explicit operator bool() const { return value_ != kNone; }
    Value get() const { return value_; }
    // Lets go of it now: closes the file, or lets go of the lock.
    void Reset();

private:
    Value value_ = kNone;
};

} // namespace platform
