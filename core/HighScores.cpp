#include "HighScores.h"

#include "GameState.h"
#include <charconv>

namespace {

// More than four lines can ever need.
constexpr std::size_t kMaxBytesRead = std::size_t { 64 } * 1024;
constexpr std::size_t kValueLines = 4;

std::int32_t Mask(std::int32_t value)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(value) ^ static_cast<std::uint32_t>(ScoreMask));
}

// The three scores' sum wrapped to 32 bits, by writer and reader alike: bests raised in play
// from a file whose sum was near the limit still make a file that reads back.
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

} // namespace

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
    if (values[3] != CheckSum(scores))
        return std::nullopt;
    return scores;
}

bool HoldsABest(const Scores& scores)
{
    for (std::int32_t score : scores)
        if (score != kDefaultBestScore)
            return true;
    return false;
}

ScoreWarning LoadHighScores(GameState& state, const ScoreFile& file)
{
    file.clearLeftover();
    const ScoreFileContents contents = file.read(kMaxBytesRead);
    if (contents.found == ScoreFileContents::Found::Missing) {
        SetDefaults(state);
        return SaveHighScores(state, file);
    }
    const auto scores = contents.found == ScoreFileContents::Found::Bytes
        ? ParseScoreFile(contents.bytes)
        : std::nullopt;
    if (scores) {
        state.BestScore = *scores;
        return std::nullopt;
    }
    SetDefaults(state);
    return kScoreDamagedText;
}

ScoreWarning SaveHighScores(const GameState& state, const ScoreFile& file)
{
    if (!file.replace(FormatScoreFile(state.BestScore)))
        return kScoreNotSavedText;
    if (file.bestKept && HoldsABest(state.BestScore))
        file.bestKept();
    return std::nullopt;
}
