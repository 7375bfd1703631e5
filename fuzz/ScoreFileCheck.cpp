#include "ScoreFileCheck.h"

#include "GameState.h"
#include "HighScores.h"
#include "ScoreFileOnDisk.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace fuzz_checks {

namespace {

// Up to this size a file is read whole, so that the reader must agree exactly with the parser.
constexpr std::size_t kWholeFileBytes = 4096;

std::string Show(const Scores& scores)
{
    std::ostringstream out;
    out << scores[0] << ',' << scores[1] << ',' << scores[2];
    return out.str();
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CheckParse(std::string_view bytes)
{
    const std::optional<Scores> parsed = ParseScoreFile(bytes);
    if (!parsed)
        return {};
    const std::string formatted = FormatScoreFile(*parsed);
    const std::optional<Scores> again = ParseScoreFile(formatted);
    if (!again)
        return "the file written for the parsed scores " + Show(*parsed) + " does not parse";
    if (*again != *parsed)
        return "parsed " + Show(*parsed) + ", written and read back as " + Show(*again);
    if (FormatScoreFile(*again) != formatted)
        return "the written form of " + Show(*parsed) + " is not stable";
    return {};
}

std::string CheckLoad(std::string_view bytes, const std::filesystem::path& scratchDir)
{
    const std::filesystem::path file = scratchDir / "score.dat";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return "cannot write the scratch file " + file.string();
    }

    GameState state;
    state.BestScore = { -7, -7, -7 };
    const ScoreWarning warning = LoadHighScores(state, app::ScoreFileOnDisk(file));
    const int warnings = warning ? 1 : 0;
    const std::string warningText = warning.value_or("");

    std::string failure;
    const Scores defaults { kDefaultBestScore, kDefaultBestScore, kDefaultBestScore };
    const std::optional<Scores> parsed = ParseScoreFile(bytes);
    if (warnings > 1)
        failure = "warned " + std::to_string(warnings) + " times";
    else if (warnings == 1 && (warningText != kScoreDamagedText || state.BestScore != defaults))
        failure = "after the warning \"" + warningText + "\" the scores are "
            + Show(state.BestScore) + ", not all " + std::to_string(kDefaultBestScore);
    else if (warnings == 0 && (!parsed || state.BestScore != *parsed))
        failure = "loaded " + Show(state.BestScore) + " without a warning, parsed "
            + (parsed ? Show(*parsed) : std::string("nothing"));
    else if (bytes.size() <= kWholeFileBytes && (warnings == 0) != parsed.has_value())
        failure = "the reader and the parser disagree on whether the file is damaged";

    if (failure.empty() && ReadAll(file) != bytes)
        failure = "loading changed the file";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchDir, ec)) {
        if (failure.empty() && entry.path() != file)
            failure = "loading left " + entry.path().filename().string() + " behind";
    }
    std::filesystem::remove(file, ec);
    return failure;
}

} // namespace

std::string CheckScoreFileInput(std::string_view bytes, const std::filesystem::path& scratchDir)
{
    std::string failure = CheckParse(bytes);
    if (failure.empty())
        failure = CheckLoad(bytes, scratchDir);
    return failure;
}

} // namespace fuzz_checks
