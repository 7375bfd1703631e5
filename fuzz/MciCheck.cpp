#include "MciCheck.h"

#include "MciCommand.h"
#include "MciDevice.h"
#include "MidiFile.h"
#include "PageSound.h"
#include "Sequencer.h"
#include "SoundBytes.h"
#include "WinmmStandIn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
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

// The stand-in's music output: every tune started must have passed the MIDI check.
class CheckedOutput final : public MusicOutput {
public:
    void Start(std::uint64_t, SharedBytes midi) override
    {
        if (!midi || !InspectMidi(*midi))
            unchecked = true;
        started = std::move(midi);
    }
    void Halt() override { }
    Report ReportFor(std::uint64_t) const override { return {}; }

    bool unchecked = false;
    SharedBytes started; // the tune last started
};

constexpr std::uint64_t kPageTuneMs = 1000;

// The page's engine, silent: each tune plays for a second on the checker's clock from its
// start. A tune may only be started while the engine holds one.
class ClockedEngine final : public PageAudio {
public:
    explicit ClockedEngine(const std::atomic<std::uint64_t>& now)
        : now_(now)
    { }
    bool PlayEffect(const std::string&, bool) override { return false; }
    void StopEffect() override { }
    bool OpenMusic(const std::string& url) override
    {
        held_ = true;
        heldUrl = url;
        playing_ = false;
        return true;
    }
    void PlayMusicFromStart() override
    {
        if (!held_)
            unheld = true;
        playing_ = true;
        startedAt_ = now_.load();
    }
    void StopMusic() override { playing_ = false; }
    void CloseMusic() override
    {
        held_ = false;
        playing_ = false;
    }
    bool MusicPlaying() override { return playing_ && now_.load() - startedAt_ < kPageTuneMs; }

    bool unheld = false; // a tune was started with none held
    std::string heldUrl; // of the tune last held

private:
    const std::atomic<std::uint64_t>& now_;
    bool held_ = false;
    bool playing_ = false;
    std::uint64_t startedAt_ = 0;
};

// A system's tune, numbered by the check at its load.
template<class Tune> struct Numbered {
    Tune tune;
    std::uint64_t number = 0;
};

// What a system sounds once its output was told to play a tune: empty when it is that tune,
// or else what it sounds instead.
template<class Tune> using Sounding = std::function<std::string(const Tune&)>;

// Stands between the device and a system's output and holds the device to what an output can
// answer: it plays and unloads only tunes it loaded and has not unloaded, halts only a tune it
// played, asks whether a tune ended only of the one that plays, and never unloads that one
// while it sounds; and holds the output to sounding the tune it was told to play.
template<class Tune> class OutputCheck final : public MciOutput<Numbered<Tune>> {
public:
    OutputCheck(MciOutput<Tune>& output, Sounding<Tune> sounding)
        : output_(output)
        , sounding_(std::move(sounding))
    { }
    std::uint32_t Load(const std::string& file, Numbered<Tune>& tune) override
    {
        const std::uint32_t error = output_.Load(file, tune.tune);
        if (error == 0) {
            tune.number = next_++;
            loaded_.insert(tune.number);
        }
        return error;
    }
    void Play(const Numbered<Tune>& tune) override
    {
        Expect(loaded_.contains(tune.number), "a tune that is not loaded was played");
        played_ = tune.number;
        playing_ = true;
        output_.Play(tune.tune);
        const std::string other = sounding_(tune.tune);
        Expect(other.empty(), other.c_str());
    }
    void Halt() override
    {
        Expect(playing_, "the output was halted with nothing played");
        playing_ = false;
        output_.Halt();
    }
    bool Ended(const Numbered<Tune>& tune) override
    {
        Expect(playing_ && tune.number == played_,
            "the output was asked whether a tune ended that is not the one playing");
        return output_.Ended(tune.tune);
    }
    void Unload(const Numbered<Tune>& tune) override
    {
        Expect(loaded_.erase(tune.number) == 1, "a tune that is not loaded was unloaded");
        Expect(!playing_ || played_ != tune.number, "a tune was unloaded while it sounds");
        output_.Unload(tune.tune);
    }

    std::string TakeFailure() { return std::exchange(failure_, {}); }
    std::size_t Loaded() const { return loaded_.size(); }

private:
    void Expect(bool holds, const char* what)
    {
        if (!holds && failure_.empty())
            failure_ = what;
    }

    MciOutput<Tune>& output_;
    Sounding<Tune> sounding_;
    std::set<std::uint64_t> loaded_;
    std::uint64_t next_ = 1;
    std::uint64_t played_ = 0;
    bool playing_ = false; // played, and not halted since
    std::string failure_;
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
// result and the buffer against what the device made of it.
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
        return "mciSendStringA gave " + std::to_string(got) + ", the device "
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

// One device over a system's output, and the aliases it should have open, as far as the checker
// can tell from the commands and their results alone.
template<class Tune> class CheckedDevice {
public:
    CheckedDevice(MciOutput<Tune>& output, Sounding<Tune> sounding)
        : check_(output, std::move(sounding))
    { }

    // Carries out the command and checks what the device did: its error and answer, how it
    // used the output, and that each alias open answers its status in any case and at most one
    // plays.
    std::string Send(const std::string& command, const MciParse& parsed, std::uint32_t& error,
        std::string& answer)
    {
        error = device_.Send(command, answer);
        std::string failure;
        if (error != parsed.error && parsed.error != 0)
            failure = "the device gave " + std::to_string(error) + ", the parser "
                + std::to_string(parsed.error);
        else if (!KnownError(error))
            failure = "unknown error " + std::to_string(error);
        else
            failure = CheckAnswer(parsed, error, answer);
        if (error == 0 && parsed.command.verb == MciVerb::Open)
            aliases_.push_back(parsed.command.alias);
        else if (error == 0 && parsed.command.verb == MciVerb::Close)
            std::erase_if(aliases_,
                [&](const std::string& a) { return EqualsIgnoringCase(a, parsed.command.alias); });
        if (failure.empty())
            failure = CheckAliases();
        return failure.empty() ? check_.TakeFailure() : failure;
    }

    // Closes every alias: each tune the output loaded is unloaded.
    std::string CloseAll()
    {
        std::string answer;
        for (const std::string& alias : aliases_)
            device_.Send(Write({ MciVerb::Close, "", alias }), answer);
        aliases_.clear();
        std::string failure = check_.TakeFailure();
        if (failure.empty() && check_.Loaded() != 0)
            failure = std::to_string(check_.Loaded()) + " tunes kept after their aliases closed";
        return failure;
    }

    const std::vector<std::string>& Aliases() const { return aliases_; }

private:
    std::string CheckAliases()
    {
        constexpr std::size_t kMostAsked = 16;
        int playing = 0;
        std::string answer;
        for (std::size_t i = 0; i < aliases_.size() && i < kMostAsked; ++i) {
            // Asked in capitals: an alias is told apart without regard to case.
            std::string alias = aliases_[i];
            for (char& c : alias)
                c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            if (device_.Send(Write({ MciVerb::Status, "", alias }), answer) != 0)
                return "the alias " + Show(aliases_[i]) + " should be open";
            playing += answer == "playing" ? 1 : 0;
        }
        if (playing > 1)
            return std::to_string(playing) + " aliases play at once";
        return {};
    }

    OutputCheck<Tune> check_;
    MciDevice<Numbered<Tune>> device_ { check_ };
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
    , page_(std::make_unique<ClockedEngine>(now_))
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
    CheckedOutput music;
    Sequencer sequencer([this] { return now_.load(); }, music);
    CheckedDevice<SequencerTune> standIn(sequencer, [&music](const SequencerTune& tune) {
        return music.started == tune.midi ? std::string() : "the stand-in started another tune";
    });
    ClockedEngine engine(now_);
    PageMusic pageMusic(engine);
    CheckedDevice<PageTune> page(pageMusic, [&engine](const PageTune& tune) {
        return engine.heldUrl == tune.url ? std::string()
                                          : "the page's engine plays " + engine.heldUrl;
    });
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
        const unsigned size = kBufferSizes[index % kBufferSizes.size()];
        std::uint32_t error = 0;
        std::string answer;
        failure = standIn.Send(command, parsed, error, answer);
        if (failure.empty() && music.unchecked)
            failure = "a tune that is not a checked MIDI file was started";
        if (failure.empty())
            failure = CheckThroughApi(standIn_, command, size, error, answer);
        if (failure.empty())
            failure = page.Send(command, parsed, error, answer);
        if (failure.empty() && engine.unheld)
            failure = "the page's engine was told to play with no tune held";
        if (failure.empty())
            failure = CheckThroughApi(page_, command, size, error, answer);
        if (!failure.empty())
            failure = "command " + std::to_string(index + 1) + " " + Show(command) + ": " + failure;
        ++index;
        now_ += kClockStep;
    }
    // The next input starts with no alias open.
    for (const std::string& alias : standIn.Aliases())
        standIn_.mciSendStringA(Write({ MciVerb::Close, "", alias }).c_str(), nullptr, 0, nullptr);
    for (const std::string& alias : page.Aliases())
        page_.mciSendStringA(Write({ MciVerb::Close, "", alias }).c_str(), nullptr, 0, nullptr);
    const std::string leftOver = standIn.CloseAll();
    const std::string pageLeftOver = page.CloseAll();
    if (failure.empty())
        failure = leftOver.empty() ? pageLeftOver : leftOver;
    return failure;
}

} // namespace fuzz_checks
