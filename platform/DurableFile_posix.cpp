#include "DurableFile.h"

#include "Descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0644;

// Opens the new file under its one fixed name and takes the lock by which saves into one
// folder take turns: two savers may open the same file, and the one that gets the lock second
// finds it renamed away (or cleared) and opens the name afresh. Where the file system has no
// locks the save goes ahead alone, as a save with no other saver beside it would. Without
// `wait`, a file that another save holds is not taken. The descriptor, or -1.
int OpenLockedSavingFile(const fs::path& saving, bool wait)
{
    for (;;) {
        const int fd = ::open(
            saving.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kNewFileMode);
        // A link planted under the program's own name is taken away, never followed.
        if (fd < 0 && errno == ELOOP && ::unlink(saving.c_str()) == 0)
            continue;
        if (fd < 0)
            return -1;
        Descriptor owned(fd);
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        while (locked != 0 && errno == EINTR);
        if (locked != 0 && errno == EWOULDBLOCK)
            return -1;
        struct stat opened { };
        struct stat named { };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
            return -1;
        if (::lstat(saving.c_str(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino)
            return owned.Release();
    }
}

bool WriteAll(int fd, const std::string& bytes, const WriteThrough& write)
{
    return WriteWhole(
        bytes,
        [fd](const char* data, std::size_t size) {
            return static_cast<std::ptrdiff_t>(::write(fd, data, size));
        },
        write);
}

void SyncFolder(const fs::path& folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

bool ReplaceDurably(const fs::path& file, const std::string& bytes, const WriteThrough& write)
{
    // A best score must not silently overwrite a file the player made read-only.
    struct stat old { };
    const bool exists = ::stat(file.c_str(), &old) == 0;
    if (exists && ::access(file.c_str(), W_OK) != 0)
        return false;

    const fs::path saving = SavingFile(file);
    const Descriptor fd(OpenLockedSavingFile(saving, true));
    if (fd.get() < 0)
        return false;
    const mode_t mode = exists ? old.st_mode & 0777 : kNewFileMode;
    const bool written = ::ftruncate(fd.get(), 0) == 0 && ::fchmod(fd.get(), mode) == 0
        && WriteAll(fd.get(), bytes, write) && ::fsync(fd.get()) == 0;
    // The rename happens under the lock, so the next saver finds the name free of this file.
    if (!written || ::rename(saving.c_str(), file.c_str()) != 0) {
        ::unlink(saving.c_str());
        return false;
    }
    SyncFolder(FolderOf(file));
    return true;
}

void ClearLeftoverSave(const fs::path& file)
{
    const fs::path saving = SavingFile(file);
    struct stat info { };
    if (::lstat(saving.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const Descriptor fd(OpenLockedSavingFile(saving, false));
    if (fd.get() >= 0)
        ::unlink(saving.c_str());
}

} // namespace platform
