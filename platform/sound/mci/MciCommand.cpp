#include "MciCommand.h"

#include "SoundServices.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

struct Word {
    std::string text;
    bool quoted = false;
};

// The shape of each command: a word in angle brackets takes a value, any other is a keyword.
struct Form {
    MciVerb verb;
    std::string_view words[6];
};
constexpr Form kForms[] = {
    { MciVerb::Open, { "open", "<file>", "type", "sequencer", "alias", "<alias>" } },
    { MciVerb::Play, { "play", "<alias>", "from", "0" } },
    { MciVerb::Stop, { "stop", "<alias>" } },
    { MciVerb::Close, { "close", "<alias>" } },
    { MciVerb::Status, { "status", "<alias>", "mode" } },
};

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads the word that starts at `at` (not a blank) and moves `at` past it. A word that
// starts with a double quote runs to the next double quote and may hold anything else; it
// must be followed by a blank or the end. A plain word holds no quote.
std::uint32_t ReadWord(std::string_view text, std::size_t& at, Word& word)
{
    if (text[at] == '"') {
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string_view::npos)
            return MCIERR_NO_CLOSING_QUOTE;
        word.text.assign(text.substr(at + 1, close - at - 1));
        word.quoted = true;
        at = close + 1;
        return at < text.size() && !IsBlank(text[at]) ? MCIERR_UNRECOGNIZED_KEYWORD : 0;
    }
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) {
        if (text[at] == '"')
            return MCIERR_UNRECOGNIZED_KEYWORD;
        ++at;
    }
    word.text.assign(text.substr(start, at - start));
    return 0;
}

std::uint32_t SplitWords(std::string_view text, std::vector<Word>& words)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        Word word;
        if (const std::uint32_t error = ReadWord(text, at, word); error != 0)
            return error;
        words.push_back(std::move(word));
    }
    return 0;
}

bool IsKeyword(const Word& word, std::string_view keyword)
{
    return !word.quoted && EqualsIgnoringCase(word.text, keyword);
}

// The words after the file of an open command: "type sequencer alias <alias>".
bool IsRestOfOpen(const std::vector<Word>& rest)
{
    return rest.size() == 4 && IsKeyword(rest[0], "type") && IsKeyword(rest[1], "sequencer")
        && IsKeyword(rest[2], "alias");
}

// A file name may hold double quotes (a folder's name may), so the quoted file of an open
// command runs to the quote after which the rest of the command reads as the rest of an open
// command. At most one quote does: the rest holds no quote but those of a quoted alias, so it
// holds none or two, and with two the command ends in a quote that leaves no rest. Trying
// the last three quotes is therefore enough. Any other open command is split as any command.
std::uint32_t SplitOpenWords(std::string_view text, std::vector<Word>& words)
{
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    Word verb;
    if (at == text.size() || ReadWord(text, at, verb) != 0 || !IsKeyword(verb, "open"))
        return SplitWords(text, words);
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at == text.size() || text[at] != '"')
        return SplitWords(text, words);
    const std::size_t open = at;

    std::size_t close = text.size();
    for (int tried = 0; tried < 3; ++tried) {
        close = text.rfind('"', close - 1);
        if (close == open)
            break;
        std::vector<Word> rest;
        const std::size_t after = close + 1;
        if ((after == text.size() || IsBlank(text[after]))
            && SplitWords(text.substr(after), rest) == 0 && IsRestOfOpen(rest)) {
            words.push_back(std::move(verb));
            words.push_back({ std::string(text.substr(open + 1, close - open - 1)), true });
            words.insert(words.end(), rest.begin(), rest.end());
            return 0;
        }
    }
    return SplitWords(text, words);
}

} // namespace

MciParse ParseMciCommand(std::string_view text)
{
    MciParse result;
    std::vector<Word> words;
    result.error = SplitOpenWords(text, words);
    if (result.error != 0)
        return result;

    const Form* form = nullptr;
    for (const Form& candidate : kForms) {
        if (!words.empty() && IsKeyword(words[0], candidate.words[0]))
            form = &candidate;
    }
    if (form == nullptr) {
        result.error = MCIERR_UNRECOGNIZED_COMMAND;
        return result;
    }
    result.command.verb = form->verb;
    std::size_t at = 1;
    for (; at < std::size(form->words) && !form->words[at].empty(); ++at) {
        const std::string_view expected = form->words[at];
        // An empty value is a missing one.
        if (at >= words.size() || (expected.starts_with('<') && words[at].text.empty())) {
            result.error = MCIERR_MISSING_PARAMETER;
            return result;
        }
        if (expected == "<file>")
            result.command.file = words[at].text;
        else if (expected == "<alias>")
            result.command.alias = words[at].text;
        else if (!IsKeyword(words[at], expected)) {
            result.error = MCIERR_UNRECOGNIZED_KEYWORD;
            return result;
        }
    }
    if (words.size() > at)
        result.error = MCIERR_UNRECOGNIZED_KEYWORD;
    return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return Lower(x) == Lower(y);
    });
}

void CopyMciAnswer(std::string_view answer, char* buffer, unsigned length)
{
    if (buffer == nullptr || length == 0)
        return;
    const std::size_t kept = std::min<std::size_t>(answer.size(), length - 1);
    std::memcpy(buffer, answer.data(), kept);
    buffer[kept] = '\0';
}

} // namespace platform
