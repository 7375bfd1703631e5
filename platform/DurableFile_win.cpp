// The durable save's calls on Windows: handles, a mutex of the session per folder, and
// MoveFileExW, which waits for the rename to reach the disk.
#include "DurableFileSystem.h"

#include "MutexName_win.h"
#include "SystemHandle_win.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <vector>

namespace platform::durable {
namespace {

// The rename that takes the system's POSIX rules; mingw-w64 names it only for newer targets.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr int kMoveTries = 100; // with the pause below: a second for a reader to let go
constexpr DWORD kMovePauseMs = 10;

bool Busy(DWORD error)
{
    // A sharing violation, or a file whose replacement is under way (a delete pending).
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool Missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What a refusal to look at or open a file says of it.
Opened Refused(DWORD error)
{
    if (Missing(error))
        return Opened::Missing;
    return Busy(error) ? Opened::Busy : Opened::Unreadable;
}

bool IsPlainFile(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// Renames the open file to `file`, replacing it even while others hold it open; false where the
// system or its file system has no such rename.
bool RenameByHandle(const SystemHandle& handle, const fs::path& file)
{
    std::error_code ec;
    const std::wstring name = fs::absolute(file, ec).wstring();
    if (ec)
        return false;
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    return ::SetFileInformationByHandle(
               Handle(handle), kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size()))
        != FALSE;
}

// The folder's save mutex, held: the system lets go of it when its holder ends, however it
// ends. `waitMs` 0 takes it only when no save holds it.
class FolderMutex {
public:
    FolderMutex(const fs::path& file, DWORD waitMs, const LockThrough& lock)
    {
        const auto system = [&]() -> int {
            const std::optional<std::wstring> name
                = MutexName(L"kotonohafuda-save-", FolderOf(file));
            if (!name)
                return static_cast<int>(::GetLastError());
            mutex_ = Owned(::CreateMutexW(nullptr, FALSE, name->c_str()));
            if (!mutex_)
                return static_cast<int>(::GetLastError());
            const DWORD waited = ::WaitForSingleObject(Handle(mutex_), waitMs);
            if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
                return ERROR_LOCK_VIOLATION;
            owned_ = true;
            return 0;
        };
        held_ = (lock ? lock(system) : system()) == 0;
    }
    ~FolderMutex()
    {
        if (owned_)
            ::ReleaseMutex(Handle(mutex_));
    }
    FolderMutex(const FolderMutex&) = delete;
    FolderMutex& operator=(const FolderMutex&) = delete;
    bool Held() const { return held_; }

private:
    SystemHandle mutex_;
    bool owned_ = false;
    bool held_ = false;
};

} // namespace

std::optional<fs::path> LinkedFile(const fs::path& file)
{
    // A link or a junction is a reparse point; the system's final name of what it opens is
    // the file at the end of every link on the way.
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return std::nullopt;
    return FinalName(file);
}

bool RefusesWriting(const fs::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// On Windows the turn is the folder's save mutex, held through the whole save: a copy that
// clears leftovers takes it too, so it never takes a new file between its closing and its
// rename. The mutex is per machine: two machines saving into one network folder do not take
// turns, though each save stays whole.
struct SaveTurn {
    SaveTurn(const fs::path& file, const LockThrough& lock)
        : mutex(file, kTurnWaitMs, lock)
    { }
    FolderMutex mutex;
};

void EndSaveTurn::operator()(SaveTurn* turn) const
{
    delete turn;
}

HeldSaveTurn TakeSaveTurn(const fs::path& file, const LockThrough& lock)
{
    return HeldSaveTurn(new SaveTurn(file, lock));
}

NewFile MakeNewFile(const fs::path& saving, const fs::path&, const LockThrough&)
{
    // Binary, whole and ours alone while it is written.
    // DELETE: it is renamed over the old file through this handle.
    SystemHandle out = Owned(::CreateFileW(saving.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
        const DWORD error = ::GetLastError();
        return { error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Made::NameTaken
                                                                             : Made::Failed,
            {} };
    }
    return { Made::File, std::move(out) };
}

WriteCall WriterTo(const SystemHandle& file)
{
    const HANDLE handle = Handle(file);
    return [handle](const char* data, std::size_t size) -> std::ptrdiff_t {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        return ::WriteFile(handle, data, chunk, &written, nullptr) ? std::ptrdiff_t { written }
                                                                   : -1;
    };
}

bool Flush(const SystemHandle& file)
{
    return ::FlushFileBuffers(Handle(file)) != FALSE;
}

bool MoveOver(SystemHandle& handle, const fs::path& saving, const fs::path& file)
{
    // Renamed through its handle with the system's POSIX rules (Windows 10 1809 and later, on
    // NTFS), the new file takes the name even while readers hold the old one, as a rename
    // does on POSIX; the flush after it puts the rename on the disk.
    if (RenameByHandle(handle, file)) {
        ::FlushFileBuffers(Handle(handle));
        handle.Reset();
        return true;
    }
    handle.Reset();
    // Elsewhere the old file cannot be replaced while anyone holds it, a reader of another
    // copy, a virus scanner or an indexer: the rename is tried again until they let go.
    for (int attempt = 0; attempt < kMoveTries; ++attempt) {
        if (::MoveFileExW(
                saving.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (!Busy(::GetLastError()))
            return false;
        ::Sleep(kMovePauseMs);
    }
    return false;
}

void Discard(SystemHandle& handle, const fs::path& saving)
{
    handle.Reset();
    ::DeleteFileW(saving.c_str());
}

void SyncFolder(const fs::path&)
{
    // MOVEFILE_WRITE_THROUGH has returned only once the rename was on the disk.
}

void RemoveUnlessHeld(const fs::path& saving, const fs::path& file, const LockThrough& lock)
{
    if (!IsPlainFile(::GetFileAttributesW(saving.c_str())))
        return;
    const FolderMutex noSave(file, 0, lock);
    if (noSave.Held())
        ::DeleteFileW(saving.c_str());
}

OpenedFile OpenForReading(const fs::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return { Refused(::GetLastError()), {} };
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return { Opened::Unreadable, {} };
    // Shared for reading, writing and deleting: a save may rename its new file over this one
    // while it is read.
    SystemHandle in = Owned(::CreateFileW(file.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in)
        return { Refused(::GetLastError()), {} };
    if (::GetFileType(Handle(in)) != FILE_TYPE_DISK)
        return { Opened::Unreadable, {} };
    return { Opened::File, std::move(in) };
}

std::optional<std::string> ReadUpTo(const SystemHandle& file, std::size_t limit)
{
    std::string bytes(limit, '\0');
    std::size_t filled = 0;
    while (filled < limit) {
        DWORD got = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(limit - filled, 1U << 30));
        if (!::ReadFile(Handle(file), bytes.data() + filled, chunk, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace platform::durable
