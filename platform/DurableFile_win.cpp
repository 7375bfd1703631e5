#include "DurableFile.h"

#include "MutexName_win.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kMoveTries = 100; // with the pause below: a second for a reader to let go
constexpr DWORD kMovePauseMs = 10;

// Holds the folder's save lock while it lives: a mutex of the session named after the folder,
// which the system lets go of when its holder ends, however it ends. Where the lock cannot be
// made, the save goes ahead alone, as a save with no other saver beside it would.
class SaveLock {
public:
    SaveLock(const fs::path& file, DWORD waitMs)
        : mutex_(::CreateMutexW(
            nullptr, FALSE, MutexName(L"kotonohafuda-save-", FolderOf(file)).c_str()))
    {
        if (mutex_ == nullptr) {
            held_ = true;
            return;
        }
        const DWORD waited = ::WaitForSingleObject(mutex_, waitMs);
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        owned_ = held_;
    }
    ~SaveLock()
    {
        if (owned_)
            ::ReleaseMutex(mutex_);
        if (mutex_ != nullptr)
            ::CloseHandle(mutex_);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool Held() const { return held_; }

private:
    HANDLE mutex_;
    bool held_ = false;
    bool owned_ = false;
};

bool WriteAll(HANDLE file, const std::string& bytes, const WriteThrough& write)
{
    const WriteCall system = [file](const char* data, std::size_t size) -> std::ptrdiff_t {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        return ::WriteFile(file, data, chunk, &written, nullptr) ? std::ptrdiff_t { written } : -1;
    };
    return WriteWhole(bytes, system, write);
}

// Another program (a virus scanner, an indexer, a reader of the file) may hold the old file
// open for a moment; the rename is tried again until it lets go.
bool MoveOver(const fs::path& from, const fs::path& to)
{
    for (int attempt = 0; attempt < kMoveTries; ++attempt) {
        if (::MoveFileExW(
                from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            return false;
        ::Sleep(kMovePauseMs);
    }
    return false;
}

bool IsPlainFile(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

} // namespace

bool ReplaceDurably(const fs::path& file, const std::string& bytes, const WriteThrough& write)
{
    // A best score must not silently overwrite a file the player made read-only.
    const DWORD old = ::GetFileAttributesW(file.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
        return false;

    const SaveLock lock(file, INFINITE);
    const fs::path saving = SavingFile(file);
    // Binary, whole and ours alone while it is written.
    const HANDLE out = ::CreateFileW(
        saving.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    const bool written = WriteAll(out, bytes, write) && ::FlushFileBuffers(out);
    const bool closed = ::CloseHandle(out);
    if (!written || !closed || !MoveOver(saving, file)) {
        ::DeleteFileW(saving.c_str());
        return false;
    }
    return true;
}

void ClearLeftoverSave(const fs::path& file)
{
    const fs::path saving = SavingFile(file);
    if (!IsPlainFile(::GetFileAttributesW(saving.c_str())))
        return;
    const SaveLock lock(file, 0);
    if (lock.Held())
        ::DeleteFileW(saving.c_str());
}

} // namespace platform
