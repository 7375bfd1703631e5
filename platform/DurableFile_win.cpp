// The durable save's calls on Windows: handles, a mutex of the session per folder, and
// MoveFileExW, which waits for the rename to reach the disk.
#include "DurableFileSystem.h"

#include "MutexName_win.h"
#include "SystemHandle_win.h"

#include <windows.h>

#include <aclapi.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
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

// The folder's save mutex, taken without waiting: the system lets go of it when its holder
// ends, however it ends.
class FolderMutex {
public:
    FolderMutex(const fs::path& file, const LockThrough& lock)
    {
        const std::optional<std::wstring> name = MutexName(L"kotonohafuda-save-", FolderOf(file));
        if (!name)
            return;
        mutex_ = Owned(::CreateMutexW(nullptr, FALSE, name->c_str()));
        if (!mutex_)
            return;
        const auto system = [this]() -> int {
            const DWORD waited = ::WaitForSingleObject(Handle(mutex_), 0);
            if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                owned_ = true;
                return 0;
            }
            return waited == WAIT_TIMEOUT ? ERROR_LOCK_VIOLATION
                                          : static_cast<int>(::GetLastError());
        };
        const int error = lock ? lock(mutex_.get(), system) : system();
        held_ = error == 0;
        busy_ = error == ERROR_LOCK_VIOLATION;
    }
    ~FolderMutex()
    {
        if (owned_)
            ::ReleaseMutex(Handle(mutex_));
    }
    FolderMutex(const FolderMutex&) = delete;
    FolderMutex& operator=(const FolderMutex&) = delete;
    bool Held() const { return held_; }
    // Another save holds it.
    bool Busy() const { return busy_; }

private:
    SystemHandle mutex_;
    bool owned_ = false;
    bool held_ = false;
    bool busy_ = false;
};

// The head of a link's reparse data (REPARSE_DATA_BUFFER), which the headers of user
// programs leave out.
struct LinkData {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
};
constexpr ULONG kSymlinkRelative = 1; // SYMLINK_FLAG_RELATIVE

// The old file's access list, to be given to the new one, and whether it took none from its
// folder (protected).
struct AccessList {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    bool isProtected = false;
    AccessList(const AccessList&) = delete;
    AccessList& operator=(const AccessList&) = delete;
    explicit AccessList(const fs::path& file)
    {
        if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                nullptr, nullptr, &dacl, nullptr, &descriptor)
            != ERROR_SUCCESS) {
            descriptor = nullptr;
            dacl = nullptr;
            return;
        }
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        isProtected = ::GetSecurityDescriptorControl(descriptor, &control, &revision)
            && (control & SE_DACL_PROTECTED) != 0;
    }
    ~AccessList()
    {
        if (descriptor)
            ::LocalFree(descriptor);
    }
    // Gives the new file `handle` this list: the entries the old file had of its own, and,
    // unless protected, those it took from the folder, which the new file takes from the same
    // folder.
    bool GiveTo(const SystemHandle& handle) const
    {
        if (!descriptor || !dacl)
            return true; // a file system without access lists, or an old file open to all
        const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
            | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION
                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
        return ::SetSecurityInfo(
                   Handle(handle), SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr)
            == ERROR_SUCCESS;
    }
};

} // namespace

bool IsLink(const fs::path& path)
{
    // A link or a junction is a reparse point; so is a file of a cloud folder kept online,
    // whose real name is its own.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<fs::path> LinkTarget(const fs::path& path)
{
    if (!IsLink(path))
        return std::nullopt;
    const SystemHandle link = Owned(::CreateFileW(path.c_str(), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link)
        return std::nullopt;
    std::vector<std::byte> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!::DeviceIoControl(Handle(link), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
            static_cast<DWORD>(buffer.size()), &got, nullptr)
        || got < sizeof(LinkData))
        return std::nullopt;
    LinkData head {};
    std::memcpy(&head, buffer.data(), sizeof head);
    // A link's names follow its flags; a junction's follow the offsets at once.
    std::size_t names = sizeof head;
    bool relative = false;
    if (head.tag == IO_REPARSE_TAG_SYMLINK) {
        ULONG flags = 0;
        if (got < names + sizeof flags)
            return std::nullopt;
        std::memcpy(&flags, buffer.data() + names, sizeof flags);
        names += sizeof flags;
        relative = (flags & kSymlinkRelative) != 0;
    } else if (head.tag != IO_REPARSE_TAG_MOUNT_POINT) {
        return std::nullopt;
    }
    // The printed name is the one the player gave; the substitute, "\??\C:\...", where
    // there is none.
    const bool printed = head.printLength != 0;
    const std::size_t offset = names + (printed ? head.printOffset : head.substituteOffset);
    const std::size_t length = printed ? head.printLength : head.substituteLength;
    if (offset + length > got)
        return std::nullopt;
    std::wstring name(length / sizeof(wchar_t), L'\0');
    std::memcpy(name.data(), buffer.data() + offset, name.size() * sizeof(wchar_t));
    constexpr std::wstring_view kNt = L"\\??\\";
    constexpr std::wstring_view kNtUnc = L"\\??\\UNC\\";
    if (!printed && name.starts_with(kNtUnc))
        name.replace(0, kNtUnc.size(), L"\\\\");
    else if (!printed && name.starts_with(kNt))
        name.erase(0, kNt.size());
    fs::path target(name);
    if (!relative && !target.is_absolute())
        return std::nullopt;
    return target;
}

std::optional<fs::path> RealName(const fs::path& existing)
{
    return FinalName(existing);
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
    explicit SaveTurn(std::unique_ptr<FolderMutex> held)
        : mutex(std::move(held))
    { }
    std::unique_ptr<FolderMutex> mutex;
};

void EndSaveTurn::operator()(SaveTurn* turn) const
{
    delete turn;
}

TurnTaken TryTakeSaveTurn(const fs::path& file, const LockThrough& lock)
{
    auto mutex = std::make_unique<FolderMutex>(file, lock);
    if (!mutex->Held())
        return { nullptr, mutex->Busy() };
    return { HeldSaveTurn(new SaveTurn(std::move(mutex))), false };
}

NewFile MakeNewFile(const fs::path& saving, const fs::path& file, const LockThrough&)
{
    // The old file's own access list, which the player may have set (an existing file only).
    const std::optional<AccessList> access = IsPlainFile(::GetFileAttributesW(file.c_str()))
        ? std::optional<AccessList>(std::in_place, file)
        : std::nullopt;
    // Binary, whole and ours alone while it is written.
    // DELETE: it is renamed over the old file through this handle; WRITE_DAC: it is given the
    // old file's access list.
    SystemHandle out = Owned(::CreateFileW(saving.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
        const DWORD error = ::GetLastError();
        return { error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Made::NameTaken
                                                                             : Made::Failed,
            {} };
    }
    if (access && !access->GiveTo(out)) {
        Discard(out, saving);
        return { Made::Failed, {} };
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
    const FolderMutex noSave(file, lock);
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
