#include "HighScores.h"

#include "GameState.h"
#include "PrivateFolder.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxBytesRead = 64 * 1024; // more than four lines can ever need
constexpr std::size_t kValueLines = 4;

std::int32_t Mask(std::int32_t value)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(value) ^ static_cast<std::uint32_t>(ScoreMask));
}

// Sum in 32 bits with wrap-around, as the file's writer forms it.
std::int32_t CheckSum(const Scores& s)
{
    std::uint32_t sum = 0;
    for (std::int32_t v : s)
        sum += static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(sum);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One line of the file: a signed decimal 32-bit integer, blanks around it tolerated.
std::optional<std::int32_t> ParseLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    if (line.empty() || line.front() == '+')
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

void SetDefaults(GameState& state)
{
    state.BestScore.fill(kDefaultBestScore);
}

bool ReadPrefix(const std::filesystem::path& file, std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(kMaxBytesRead);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return false;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

bool WriteAll(const ScoreFile& file, int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const void* data = bytes.data() + done;
        const std::size_t size = bytes.size() - done;
        const ssize_t n = file.write ? file.write(fd, data, size) : ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Writes a new file beside the old one and renames it over the old one, so that a crash or
// a full disk leaves either the old or the new file, never a torn one.
bool ReplaceFile(const ScoreFile& file, const std::string& bytes)
{
    const std::filesystem::path& path = file.path;
    // A best score must not silently overwrite a file the player made read-only.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return false;
    if (file.makeFolder && !MakePrivateFolders(FolderOf(path)))
        return false;

    // The new file has a fixed name, so a save that was cut off leaves at most this one file,
    // and the next save starts it afresh. Only one copy of the program saves to a folder.
    const std::filesystem::path saving = SavingFile(path);
    ::unlink(saving.c_str());
    const int fd
        = ::open(saving.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    const bool written = WriteAll(file, fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(saving.c_str(), path.c_str()) != 0) {
        ::unlink(saving.c_str());
        return false;
    }
    const int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Clears away the new file of a save that was killed before it could rename it. Only one copy
// of the program runs, so at start-up no save is under way.
void RemoveLeftoverSave(const std::filesystem::path& scoreFile)
{
    const std::filesystem::path saving = SavingFile(scoreFile);
    struct stat info { };
    if (::lstat(saving.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(saving.c_str());
}

} // namespace

std::filesystem::path SavingFile(const std::filesystem::path& scoreFile)
{
    return scoreFile.parent_path() / ("." + scoreFile.filename().string() + ".kotonohafuda-save");
}

std::string FormatScoreFile(const Scores& scores)
{
    std::string text;
    for (std::int32_t v : scores)
        text += std::to_string(Mask(v)) + "\r\n";
    text += std::to_string(Mask(CheckSum(scores))) + "\r\n";
    return text;
}

std::optional<Scores> ParseScoreFile(std::string_view bytes)
{
    std::array<std::int32_t, kValueLines> values {};
    for (std::size_t i = 0; i < kValueLines; ++i) {
        const std::size_t eol = bytes.find('\n');
        const bool last = i + 1 == kValueLines;
        if (eol == std::string_view::npos && !last)
            return std::nullopt;
        const auto value = ParseLine(bytes.substr(0, eol));
        if (!value)
            return std::nullopt;
        values[i] = Mask(*value);
        bytes.remove_prefix(eol == std::string_view::npos ? bytes.size() : eol + 1);
    }
    const Scores scores { values[0], values[1], values[2] };
    const std::int64_t trueSum = std::int64_t { scores[0] } + scores[1] + scores[2];
    if (trueSum != CheckSum(scores) || values[3] != CheckSum(scores))
        return std::nullopt;
    return scores;
}

void LoadHighScores(GameState& state, const ScoreFile& file, const WarningBox& warn)
{
    RemoveLeftoverSave(file.path);
    std::error_code ec;
    const bool missing = !std::filesystem::exists(file.path, ec) && !ec;
    if (missing) {
        SetDefaults(state);
        SaveHighScores(state, file, warn);
        return;
    }
    std::string bytes;
    const auto scores = ReadPrefix(file.path, bytes) ? ParseScoreFile(bytes) : std::nullopt;
    if (scores) {
        state.BestScore = *scores;
        return;
    }
    warn(kScoreDamagedText, kScoreErrorTitle);
    SetDefaults(state);
}

bool SaveHighScores(const GameState& state, const ScoreFile& file, const WarningBox& warn)
{
    if (ReplaceFile(file, FormatScoreFile(state.BestScore)))
        return true;
    warn(kScoreNotSavedText, kScoreErrorTitle);
    return false;
}
