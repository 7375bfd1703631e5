#include "DurableFile.h"

#include "DurableFileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>
#include <thread>

namespace platform {
namespace {

using namespace durable;

constexpr const char8_t* kSavingMark = u8".kotonohafuda-save";
constexpr std::size_t kSavingDigits = 16;
constexpr int kNameTries = 8; // a random name is taken only by a planted file, if ever
constexpr int kReadTries = 100; // with the pause below: a second for a replacement to finish
constexpr auto kReadPause = std::chrono::milliseconds(10);
constexpr auto kTurnPause = std::chrono::milliseconds(10);
constexpr int kMaxLinks = 40; // as many as Linux follows before it calls it a loop

// "." + the file's name + the mark: the part every new file of a save into it shares.
std::u8string SavingStem(const fs::path& file)
{
    // Appended one by one: GCC 12 warns wrongly (-Wrestrict) on "literal" + std::u8string.
    std::u8string stem = u8".";
    stem += file.filename().u8string();
    stem += kSavingMark;
    return stem;
}

// A name no save has used: sixteen hexadecimal digits drawn afresh, mixed with a count of the
// process's own saves so that two saves of one process never draw alike.
fs::path NewSavingName(const fs::path& file)
{
    static std::atomic<std::uint64_t> count { 0 };
    thread_local std::mt19937_64 random(std::random_device {}());
    const std::uint64_t drawn = random() ^ (count++ * 0x9E3779B97F4A7C15ULL);
    static constexpr char8_t kDigits[] = u8"0123456789abcdef";
    std::u8string digits(kSavingDigits, u8'0');
    for (std::size_t i = 0; i < kSavingDigits; ++i)
        digits[i] = kDigits[(drawn >> (4 * i)) & 0xF];
    return SavingStem(file) + u8"-" + digits;
}

// Waits for the turn of a save into `file`, kSaveTurnWait at most in all: the bound is set
// once, so a try that finds the file renamed away by the save before never starts it again.
HeldSaveTurn WaitForSaveTurn(const fs::path& file, const SaveHooks& hooks)
{
    using Clock = std::chrono::steady_clock;
    const auto now = [&] { return hooks.now ? hooks.now() : Clock::now(); };
    const Clock::time_point deadline = now() + kSaveTurnWait;
    for (;;) {
        TurnTaken taken = TryTakeSaveTurn(file, hooks.lock);
        if (taken.turn || !taken.busy)
            return std::move(taken.turn);
        const Clock::time_point at = now();
        if (at >= deadline)
            return nullptr;
        const auto pause = std::min<std::chrono::milliseconds>(
            kTurnPause, std::chrono::ceil<std::chrono::milliseconds>(deadline - at));
        if (hooks.pause)
            hooks.pause(pause);
        else
            std::this_thread::sleep_for(pause);
    }
}

} // namespace

bool WriteWhole(const std::string& bytes, const WriteCall& system, const WriteThrough& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const char* data = bytes.data() + done;
        const std::size_t size = bytes.size() - done;
        errno = 0; // a failure that sets none (as on Windows) is not taken for an interruption
        const std::ptrdiff_t n = write ? write(data, size, system) : system(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

fs::path FolderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::optional<fs::path> FileBehindLinks(const fs::path& file)
{
    if (!IsLink(file))
        return file;
    // The real file, where it is there: the system's own walk.
    if (std::optional<fs::path> real = RealName(file))
        return real;
    // A link to a missing file (a drive not mounted, a synced folder not up yet) is walked step
    // by step, each relative step from the real folder of its link, to the name it ends at.
    fs::path at = file;
    for (int step = 0; step < kMaxLinks; ++step) {
        if (!IsLink(at)) {
            const std::optional<fs::path> folder = RealName(FolderOf(at));
            if (!folder || at.filename().empty() || at.filename() == "." || at.filename() == "..")
                return std::nullopt;
            return *folder / at.filename();
        }
        // A link that cannot be read is left as it is, as is one that leads nowhere.
        const std::optional<fs::path> target = LinkTarget(at);
        if (!target)
            return std::nullopt;
        if (target->is_absolute()) {
            at = *target;
            continue;
        }
        const std::optional<fs::path> folder = RealName(FolderOf(at));
        if (!folder)
            return std::nullopt;
        at = *folder / *target;
    }
    return std::nullopt;
}

bool IsSavingFileName(const fs::path& name, const fs::path& file)
{
    const std::u8string text = name.u8string();
    const std::u8string stem = SavingStem(file);
    if (text == stem)
        return true;
    if (text.size() != stem.size() + 1 + kSavingDigits || !text.starts_with(stem + u8"-"))
        return false;
    for (std::size_t i = stem.size() + 1; i < text.size(); ++i) {
        const char8_t c = text[i];
        if ((c < '0' || c > '9') && (c < 'a' || c > 'f'))
            return false;
    }
    return true;
}

bool ReplaceDurably(const fs::path& file, const std::string& bytes, const SaveHooks& hooks)
{
    const std::optional<fs::path> behind = FileBehindLinks(file);
    // A link into a folder that is not there is the player's, kept for when it is there again.
    if (!behind)
        return false;
    const fs::path& target = *behind;
    // A best score must not silently overwrite a file the player made read-only.
    if (RefusesWriting(target))
        return false;
    const HeldSaveTurn turn = WaitForSaveTurn(target, hooks);

    NewFile out;
    fs::path saving;
    for (int attempt = 0; attempt < kNameTries && out.made != Made::File; ++attempt) {
        saving = FolderOf(target) / NewSavingName(target);
        out = MakeNewFile(saving, target, hooks.lock);
        if (out.made == Made::Failed)
            return false;
    }
    if (out.made != Made::File)
        return false;
    const bool written = WriteWhole(bytes, WriterTo(out.handle), hooks.write) && Flush(out.handle)
        && MoveOver(out.handle, saving, target);
    if (!written) {
        Discard(out.handle, saving);
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

void ClearLeftoverSaves(const fs::path& file, const SaveHooks& hooks)
{
    const std::optional<fs::path> target = FileBehindLinks(file);
    if (!target)
        return;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(*target), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (IsSavingFileName(it->path().filename(), *target))
            RemoveUnlessHeld(it->path(), *target, hooks.lock);
    }
}

FileStart ReadFileStart(const fs::path& file, std::size_t limit, const ReadHooks& hooks)
{
    OpenedFile in = OpenForReading(file);
    for (int attempt = 1; in.opened == Opened::Busy && attempt < kReadTries; ++attempt) {
        if (hooks.pause)
            hooks.pause();
        else
            std::this_thread::sleep_for(kReadPause);
        in = OpenForReading(file);
    }
    switch (in.opened) {
    case Opened::File:
        break;
    case Opened::Missing:
        return { FileStart::Found::Missing, {} };
    case Opened::Busy:
    case Opened::Unreadable:
        return { FileStart::Found::Unreadable, {} };
    }
    if (hooks.whileOpen)
        hooks.whileOpen();
    std::optional<std::string> bytes = ReadUpTo(in.handle, limit);
    if (!bytes)
        return { FileStart::Found::Unreadable, {} };
    return { FileStart::Found::Bytes, std::move(*bytes) };
}

} // namespace platform
