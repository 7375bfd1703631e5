// The durable save's calls on POSIX: descriptors, flock, rename and fsync.
#include "DurableFileSystem.h"

#include "Descriptor_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform::durable {
namespace {

constexpr mode_t kNewFileMode = 0644;

// Takes a lock through the test's hook, or the system's flock alone.
int Lock(const LockThrough& hook, int fd, int operation)
{
    const auto system = [fd, operation] {
        int result = 0;
        do
            result = ::flock(fd, operation) == 0 ? 0 : errno;
        while (result == EINTR);
        return result;
    };
    return hook ? hook(fd, system) : system();
}

// Opens `path`, a file that is to be locked, for writing where it may be: on NFS the system
// takes flock for a lock of a byte range, which is exclusive only on a descriptor open for
// writing. Read-only where writing is refused, as the lock still is everywhere else. Never
// follows a link, never waits on a pipe, and never changes the file.
Descriptor OpenToLock(const fs::path& path)
{
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor fd(::open(path.c_str(), O_RDWR | kFlags));
    if (fd.get() < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
        fd = Descriptor(::open(path.c_str(), O_RDONLY | kFlags));
    return fd;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is still the file named `path`: a file renamed away or removed is not.
bool StillNamed(int fd, const fs::path& path)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0
        && SameFile(opened, named);
}

int Fd(const SystemHandle& handle)
{
    return static_cast<int>(handle.get());
}

} // namespace

bool IsLink(const fs::path& path)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

std::optional<fs::path> LinkTarget(const fs::path& path)
{
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    if (ec)
        return std::nullopt;
    return target;
}

std::optional<fs::path> RealName(const fs::path& existing)
{
    std::error_code ec;
    fs::path real = fs::canonical(existing, ec);
    if (ec)
        return std::nullopt;
    return real;
}

bool RefusesWriting(const fs::path& file)
{
    struct stat info { };
    return ::stat(file.c_str(), &info) == 0 && ::access(file.c_str(), W_OK) != 0;
}

// The turn is a lock on the file that is replaced. A waiting save finds, once it has the lock,
// that the file it locked was renamed away by the save before it, and locks the new one.
struct SaveTurn {
    SystemHandle fd;
};

void EndSaveTurn::operator()(SaveTurn* turn) const
{
    delete turn;
}

TurnTaken TryTakeSaveTurn(const fs::path& file, const LockThrough& lock)
{
    Descriptor fd = OpenToLock(file);
    struct stat info { };
    // The first save into a folder has no file to take turns on yet.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Where the file system has no locks the save goes ahead alone.
    const int error = Lock(lock, fd.get(), LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK)
        return { nullptr, true };
    if (error != 0)
        return {};
    // Renamed away by the save before this one, which had the turn: the next try locks the
    // new file.
    if (!StillNamed(fd.get(), file))
        return { nullptr, true };
    return { HeldSaveTurn(new SaveTurn { std::move(fd) }), false };
}

NewFile MakeNewFile(const fs::path& saving, const fs::path& file, const LockThrough& lock)
{
    struct stat old { };
    const mode_t mode = ::stat(file.c_str(), &old) == 0 ? old.st_mode & 0777 : kNewFileMode;
    Descriptor fd(
        ::open(saving.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (fd.get() < 0)
        return { errno == EEXIST ? Made::NameTaken : Made::Failed, {} };
    // The lock tells a clearing start-up that this save is alive. A clearing that took the
    // file between its making and this lock has removed it: then another name is drawn. Where
    // the file system has no locks, the file is only ever cleared by the save itself.
    const int locked = Lock(lock, fd.get(), LOCK_EX | LOCK_NB);
    if ((locked == EWOULDBLOCK) || (locked == 0 && !StillNamed(fd.get(), saving)))
        return { Made::NameTaken, {} };
    if (::fchmod(fd.get(), mode) != 0) {
        ::unlink(saving.c_str());
        return { Made::Failed, {} };
    }
    return { Made::File, std::move(fd) };
}

WriteCall WriterTo(const SystemHandle& file)
{
    const int fd = Fd(file);
    return [fd](const char* data, std::size_t size) {
        return static_cast<std::ptrdiff_t>(::write(fd, data, size));
    };
}

bool Flush(const SystemHandle& file)
{
    return ::fsync(Fd(file)) == 0;
}

bool MoveOver(SystemHandle&, const fs::path& saving, const fs::path& file)
{
    // The new file stays open, and so locked, until it has its final name.
    return ::rename(saving.c_str(), file.c_str()) == 0;
}

void Discard(SystemHandle& handle, const fs::path& saving)
{
    ::unlink(saving.c_str());
    handle.Reset();
}

void SyncFolder(const fs::path& folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

void RemoveUnlessHeld(const fs::path& saving, const fs::path&, const LockThrough& lock)
{
    struct stat info { };
    if (::lstat(saving.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const Descriptor fd = OpenToLock(saving);
    if (fd.get() >= 0 && Lock(lock, fd.get(), LOCK_EX | LOCK_NB) == 0
        && StillNamed(fd.get(), saving))
        ::unlink(saving.c_str());
}

OpenedFile OpenForReading(const fs::path& file)
{
    // Without waiting: a pipe in the file's place must not hold the start up.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        // A file in place of a folder on the way leaves the file missing, as no folder does.
        return { errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Unreadable, {} };
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return { Opened::Unreadable, {} };
    return { Opened::File, std::move(fd) };
}

std::optional<std::string> ReadUpTo(const SystemHandle& file, std::size_t limit)
{
    std::string bytes(limit, '\0');
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = ::read(Fd(file), bytes.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace platform::durable
