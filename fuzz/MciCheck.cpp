#include "MciCheck.h"

#include "MciCommand.h"
#include "MidiFile.h"
#include "Sequencer.h"
#include "SoundBytes.h"
#include "WinmmStandIn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace fuzz_checks {

namespace {

using namespace platform;
using namespace platform::standin;
using namespace sound_bytes;

constexpr std::uint64_t kClockStart = 1'000'000;
constexpr std::uint64_t kClockStep = 250; // milliseconds between two commands

// Return buffer sizes, taken in turn; 0 twice: once without a buffer, once with one.
constexpr std::array<unsigned, 10> kBufferSizes { 0, 0, 1, 2, 3, 6, 7, 8, 16, 260 };

// --- Sample files -------------------------------------------------------------------------

// A tempo track that halves the tempo after one quarter, and a note track of four quarters:
// 0.5 s + 3 × 1 s.
Bytes TwoTracks()
{
    return Smf(1, 480,
        { Join({ Tempo(480, 1'000'000), EndOfTrack(0) }),
            Join({ Ev(0, { 0x91, 62, 100 }), Ev(1920, { 0x81, 62, 0 }), EndOfTrack(0) }) });
}

// --- Describing commands ------------------------------------------------------------------

// A value as a word of a command: in quotes (only a file's path holds quotes itself, and
// it is read back whole).
std::string Word(const std::string& value)
{
    return '"' + value + '"';
}

// The slots of a command, one a word: a keyword, or else the value it takes from the command.
struct Slot {
    const char* keyword = nullptr;
    const std::string MciCommand::*value = nullptr;
};

std::vector<Slot> Shape(MciVerb verb)
{
    constexpr Slot file { nullptr, &MciCommand::file }, alias { nullptr, &MciCommand::alias };
    switch (verb) {
    case MciVerb::Open:
        return { { "open" }, file, { "type" }, { "sequencer" }, { "alias" }, alias };
    case MciVerb::Play:
        return { { "play" }, alias, { "from" }, { "0" } };
    case MciVerb::Stop:
        return { { "stop" }, alias };
    case MciVerb::Close:
        return { { "close" }, alias };
    case MciVerb::Status:
        return { { "status" }, alias, { "mode" } };
    }
    return {};
}

// The command written out again, every value quoted where it can be, and the keyword at
// quotedKeyword (if any) in quotes too. Oddly: the keywords in capitals, and other blanks
// than one space around and between the words, neither of which may change the command.
std::string Write(
    const MciCommand& c, std::size_t quotedKeyword = std::string::npos, bool oddly = false)
{
    const std::vector<Slot> shape = Shape(c.verb);
    std::string text = oddly ? "\t" : "";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        text += i == 0 ? "" : oddly ? " \t\v " : " ";
        std::string keyword = shape[i].keyword != nullptr ? shape[i].keyword : "";
        for (char& k : keyword)
            k = oddly ? static_cast<char>(std::toupper(static_cast<unsigned char>(k))) : k;
        if (shape[i].keyword == nullptr)
            text += Word(c.*shape[i].value);
        else if (i == quotedKeyword)
            text += '"' + keyword + '"';
        else
            text += keyword;
    }
    return oddly ? text + " \r\f" : text;
}

std::string Show(std::string_view text)
{
    std::ostringstream out;
    out << '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (u < 0x20 || u >= 0x7F)
            out << "\\x"
                << "0123456789abcdef"[u >> 4] << "0123456789abcdef"[u & 15];
        else
            out << c;
    }
    out << '"';
    return out.str();
}

std::string Describe(const MciParse& p)
{
    if (p.error != 0)
        return "error " + std::to_string(p.error);
    return Show(Write(p.command)) + " with file=" + Show(p.command.file)
        + " alias=" + Show(p.command.alias);
}

bool Same(const MciParse& a, const MciParse& b)
{
    if (a.error != b.error)
        return false;
    return a.error != 0
        || (a.command.verb == b.command.verb && a.command.file == b.command.file
            && a.command.alias == b.command.alias);
}

bool KnownError(std::uint32_t error)
{
    static constexpr std::array<std::uint32_t, 9> known { 0, MCIERR_UNRECOGNIZED_KEYWORD,
        MCIERR_UNRECOGNIZED_COMMAND, MCIERR_INVALID_DEVICE_NAME, MCIERR_MISSING_PARAMETER,
        MCIERR_FILE_NOT_FOUND, MCIERR_DUPLICATE_ALIAS, MCIERR_NO_CLOSING_QUOTE,
        MCIERR_INVALID_FILE };
    return std::find(known.begin(), known.end(), error) != known.end();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// --- The rules ----------------------------------------------------------------------------

// A command that parses reads the same once written out again.
std::string CheckRewrite(std::string_view line)
{
    const MciParse first = ParseMciCommand(line);
    if (!KnownError(first.error))
        return "unknown error " + std::to_string(first.error) + " for " + Show(line);
    if (first.error != 0)
        return {};
    for (const bool oddly : { false, true }) {
        const std::string rewritten = Write(first.command, std::string::npos, oddly);
        const MciParse second = ParseMciCommand(rewritten);
        if (!Same(first, second))
            return Show(line) + " reads as " + Describe(first) + " but written out as "
                + Show(rewritten) + " reads as " + Describe(second);
    }
    // Any one keyword in quotes is a value where a keyword must stand.
    const std::vector<Slot> shape = Shape(first.command.verb);
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const std::string quoted = Write(first.command, i);
        if (shape[i].keyword != nullptr && ParseMciCommand(quoted).error == 0)
            return Show(quoted) + " reads as a command";
    }
    return {};
}

// Whatever a quoted value holds, it is only that value; the path of a file to open may even
// hold quotes, as a folder's name may.
std::string CheckQuotedValue(std::string_view text)
{
    const std::string path(text);
    std::string value;
    std::copy_if(
        text.begin(), text.end(), std::back_inserter(value), [](char c) { return c != '"'; });
    const std::string q = '"' + value + '"';

    struct Case {
        std::string command;
        MciCommand expected;
    };
    const Case cases[] = {
        { "open \"" + path + "\" type sequencer alias fz", { MciVerb::Open, path, "fz" } },
        { "open " + q + " type sequencer alias fz", { MciVerb::Open, value, "fz" } },
        { "open fz.mid type sequencer alias " + q, { MciVerb::Open, "fz.mid", value } },
        { "play " + q + " from 0", { MciVerb::Play, "", value } },
        { "stop " + q, { MciVerb::Stop, "", value } },
        { "close\t" + q + " ", { MciVerb::Close, "", value } },
        { "status " + q + " mode", { MciVerb::Status, "", value } },
    };
    for (const Case& c : cases) {
        // An empty value is a missing one.
        const bool missing = c.expected.alias.empty()
            || (c.expected.verb == MciVerb::Open && c.expected.file.empty());
        const MciParse expected
            = missing ? MciParse { MCIERR_MISSING_PARAMETER, {} } : MciParse { 0, c.expected };
        const MciParse got = ParseMciCommand(c.command);
        if (!Same(got, expected))
            return Show(c.command) + " reads as " + Describe(got) + ", not as "
                + Describe(expected);
    }
    return {};
}

// The whole line as one value, and each of its first few words (keywords among them); each
// text only once an input, as the same words come back line after line.
std::string CheckQuoting(std::string_view line, std::set<std::string, std::less<>>& done)
{
    const auto once = [&](std::string_view text) {
        return done.insert(std::string(text)).second ? CheckQuotedValue(text) : std::string();
    };
    std::string failure = once(line);
    constexpr int kMostWords = 6;
    for (int word = 0; word < kMostWords && failure.empty(); ++word) {
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        if (line.empty())
            break;
        const auto end = static_cast<std::size_t>(
            std::find_if(line.begin(), line.end(), IsBlank) - line.begin());
        failure = once(line.substr(0, end));
        line.remove_prefix(end);
    }
    return failure;
}

class CheckedOutput final : public MusicOutput {
public:
    void Start(std::uint64_t, SharedBytes midi) override
    {
        if (!midi || !InspectMidi(*midi))
            unchecked = true;
    }
    void Halt() override { }
    Report ReportFor(std::uint64_t) const override { return {}; }

    bool unchecked = false;
};

// Only a status has an answer, and it is one of two words.
std::string CheckAnswer(const MciParse& parsed, std::uint32_t error, const std::string& answer)
{
    if (error != 0 || parsed.command.verb != MciVerb::Status)
        return answer.empty() ? std::string() : "an answer where none is due: " + Show(answer);
    if (answer == "playing" || answer == "stopped")
        return {};
    return "the answer " + Show(answer) + " to a status";
}

// Sends the command through mciSendStringA into a buffer of the given size, and checks the
// result and the buffer against what the sequencer on its own made of it.
std::string CheckThroughApi(SoundServices& sound, const std::string& command, unsigned size,
    std::uint32_t error, const std::string& answer)
{
    constexpr char kUntouched = 0x5A;
    std::unique_ptr<char[]> buffer;
    if (size > 0 || command.size() % 2 == 0) { // 0 bytes: sometimes no buffer at all
        buffer.reset(new char[size]); // exactly this size, so any write past it is caught
        std::fill(buffer.get(), buffer.get() + size, kUntouched);
    }
    const std::uint32_t got = sound.mciSendStringA(command.c_str(), buffer.get(), size, nullptr);
    if (got != error)
        return "mciSendStringA gave " + std::to_string(got) + ", the sequencer "
            + std::to_string(error);
    if (size == 0)
        return {};
    const char* begin = buffer.get();
    const char* end = std::find(begin, begin + size, '\0');
    if (end == begin + size)
        return "the return buffer of " + std::to_string(size) + " bytes is not terminated";
    const std::string text(begin, end);
    const std::string expected = answer.substr(0, size - 1);
    if (text != expected)
        return "the return buffer of " + std::to_string(size) + " bytes holds " + Show(text)
            + ", not " + Show(expected);
    return {};
}

bool OpensOutside(const MciParse& parsed)
{
    if (parsed.error != 0 || parsed.command.verb != MciVerb::Open)
        return false;
    const std::filesystem::path file(parsed.command.file);
    return file.is_absolute()
        || std::any_of(file.begin(), file.end(), [](const auto& part) { return part == ".."; });
}

// The devices that the commands so far have opened, as far as the checker can tell from the
// commands and their results alone.
class DeviceModel {
public:
    void Apply(const MciParse& parsed, std::uint32_t error)
    {
        if (error != 0)
            return;
        const MciCommand& c = parsed.command;
        if (c.verb == MciVerb::Open)
            aliases_.push_back(c.alias);
        else if (c.verb == MciVerb::Close)
            std::erase_if(
                aliases_, [&](const std::string& a) { return EqualsIgnoringCase(a, c.alias); });
    }

    // Asks the sequencer about the devices: each is open, and at most one plays.
    std::string Check(Sequencer& sequencer) const
    {
        constexpr std::size_t kMostAsked = 16;
        int playing = 0;
        for (std::size_t i = 0; i < aliases_.size() && i < kMostAsked; ++i) {
            bool stopped = true;
            if (sequencer.IsStopped(aliases_[i], stopped) != 0)
                return "the device " + Show(aliases_[i]) + " should be open";
            playing += stopped ? 0 : 1;
        }
        if (playing > 1)
            return std::to_string(playing) + " devices play at once";
        return {};
    }

    const std::vector<std::string>& Aliases() const { return aliases_; }

private:
    std::vector<std::string> aliases_;
};

// Makes a folder the working folder for as long as it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace

std::string CheckMciReading(std::string_view command)
{
    const std::string failure = CheckRewrite(command);
    return failure.empty() ? CheckQuotedValue(command) : failure;
}

MciChecker::MciChecker(const std::filesystem::path& scratchDir)
    : scratchDir_(std::filesystem::absolute(scratchDir))
{
    ::setenv("SDL_AUDIODRIVER", "kf-fuzz-no-such-driver", 1);

    std::filesystem::create_directories(scratchDir / "folder");
    WriteFile(scratchDir / "song.mid", ChordSecond());
    WriteFile(scratchDir / "two tracks.mid", TwoTracks());
    WriteFile(scratchDir / "folder" / "inner.mid", ChordSecond());
    WriteFile(scratchDir / "empty.mid", {});
    WriteFile(scratchDir / "notes.txt", Text("MThd\n"));
}

std::string MciChecker::Check(std::string_view input)
{
    const WorkingFolder inScratch(scratchDir_);
    now_ = kClockStart;
    CheckedOutput output;
    Sequencer sequencer([this] { return now_.load(); }, output);
    DeviceModel devices;
    std::set<std::string, std::less<>> quoted;

    std::string failure;
    std::size_t index = 0;
    while (failure.empty() && !input.empty()) {
        const std::size_t eol = input.find('\n');
        const std::string_view line = input.substr(0, eol);
        input.remove_prefix(eol == std::string_view::npos ? input.size() : eol + 1);

        failure = CheckRewrite(line);
        if (failure.empty())
            failure = CheckQuoting(line, quoted);
        if (!failure.empty())
            break;

        // A C string ends at the first NUL.
        const std::string command(line.substr(0, line.find('\0')));
        const MciParse parsed = ParseMciCommand(command);
        if (OpensOutside(parsed))
            continue;
        std::string answer;
        const std::uint32_t error = RunMciCommand(sequencer, command, answer);
        if (error != parsed.error && parsed.error != 0)
            failure = "the sequencer gave " + std::to_string(error) + ", the parser "
                + std::to_string(parsed.error);
        else if (!KnownError(error))
            failure = "unknown error " + std::to_string(error);
        else
            failure = CheckAnswer(parsed, error, answer);
        if (failure.empty() && output.unchecked)
            failure = "a sequence that is not a checked MIDI file was started";
        if (failure.empty())
            failure = CheckThroughApi(
                sound_, command, kBufferSizes[index % kBufferSizes.size()], error, answer);
        devices.Apply(parsed, error);
        if (failure.empty())
            failure = devices.Check(sequencer);
        if (!failure.empty())
            failure = "command " + std::to_string(index + 1) + " " + Show(command) + ": " + failure;
        ++index;
        now_ += kClockStep;
    }
    // The next input starts with no device open.
    for (const std::string& alias : devices.Aliases())
        sound_.mciSendStringA(Write({ MciVerb::Close, "", alias }).c_str(), nullptr, 0, nullptr);
    return failure;
}

} // namespace fuzz_checks
