#include "MciCommand.h"

#include "Audio.h"

#include <algorithm>
#include <vector>

namespace platform::audio_detail {

namespace {

struct Word {
    std::string text;
    bool quoted = false;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return Lower(x) == Lower(y);
    });
}

// Splits the command into words. A word that starts with a double quote runs to the
// next double quote and may hold anything else; it must be followed by a blank or the end.
std::uint32_t SplitWords(std::string_view text, std::vector<Word>& words)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        Word word;
        if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string_view::npos)
                return MCIERR_NO_CLOSING_QUOTE;
            word.text.assign(text.substr(at + 1, close - at - 1));
            word.quoted = true;
            at = close + 1;
            if (at < text.size() && !IsBlank(text[at]))
                return MCIERR_UNRECOGNIZED_KEYWORD;
        } else {
            const std::size_t start = at;
            while (at < text.size() && !IsBlank(text[at]))
                ++at;
            word.text.assign(text.substr(start, at - start));
        }
        words.push_back(std::move(word));
    }
    return 0;
}

bool IsKeyword(const Word& word, std::string_view keyword)
{
    return !word.quoted && EqualsNoCase(word.text, keyword);
}

// Milliseconds: decimal digits only, at most what fits in 32 bits.
std::optional<std::uint32_t> ParseMs(const Word& word)
{
    if (word.text.empty() || word.text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : word.text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFF'FFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

class OptionReader {
public:
    OptionReader(const std::vector<Word>& words, std::size_t first)
        : words_(words)
        , at_(first)
    { }
    bool Done() const { return at_ >= words_.size(); }
    const Word& Next() { return words_[at_++]; }
    const Word* Value() { return Done() ? nullptr : &words_[at_++]; }

private:
    const std::vector<Word>& words_;
    std::size_t at_;
};

std::uint32_t ReadOptions(MciCommand& command, const std::vector<Word>& words)
{
    OptionReader options(words, 2);
    bool seenType = false, seenFrom = false, seenWait = false, seenNotify = false,
         seenShareable = false;
    const auto once = [](bool& seen) {
        const bool first = !seen;
        seen = true;
        return first;
    };
    while (!options.Done()) {
        const Word& word = options.Next();
        if (IsKeyword(word, "wait")) {
            if (!once(seenWait))
                return MCIERR_DUPLICATE_FLAGS;
            command.wait = true;
        } else if (IsKeyword(word, "notify")) {
            if (!once(seenNotify))
                return MCIERR_DUPLICATE_FLAGS;
        } else if (command.verb == MciVerb::Open && IsKeyword(word, "shareable")) {
            if (!once(seenShareable))
                return MCIERR_DUPLICATE_FLAGS;
        } else if (command.verb == MciVerb::Open && IsKeyword(word, "type")) {
            if (!once(seenType))
                return MCIERR_DUPLICATE_FLAGS;
            const Word* value = options.Value();
            if (value == nullptr)
                return MCIERR_MISSING_PARAMETER;
            command.type = value->text;
        } else if (command.verb == MciVerb::Open && IsKeyword(word, "alias")) {
            if (command.alias)
                return MCIERR_DUPLICATE_FLAGS;
            const Word* value = options.Value();
            if (value == nullptr)
                return MCIERR_MISSING_PARAMETER;
            command.alias = value->text;
        } else if (command.verb == MciVerb::Play && IsKeyword(word, "from")) {
            if (!once(seenFrom))
                return MCIERR_DUPLICATE_FLAGS;
            const Word* value = options.Value();
            if (value == nullptr)
                return MCIERR_MISSING_PARAMETER;
            command.from = ParseMs(*value);
            if (!command.from)
                return MCIERR_BAD_INTEGER;
        } else if (command.verb == MciVerb::Status && command.item == MciStatusItem::None
            && !word.quoted) {
            if (EqualsNoCase(word.text, "mode"))
                command.item = MciStatusItem::Mode;
            else if (EqualsNoCase(word.text, "length"))
                command.item = MciStatusItem::Length;
            else if (EqualsNoCase(word.text, "position"))
                command.item = MciStatusItem::Position;
            else if (EqualsNoCase(word.text, "ready"))
                command.item = MciStatusItem::Ready;
            else
                return MCIERR_UNRECOGNIZED_KEYWORD;
        } else {
            return MCIERR_UNRECOGNIZED_KEYWORD;
        }
    }
    if (command.verb == MciVerb::Status && command.item == MciStatusItem::None)
        return MCIERR_MISSING_PARAMETER;
    return 0;
}

} // namespace

bool SameAlias(std::string_view a, std::string_view b)
{
    return EqualsNoCase(a, b);
}

MciParse ParseMciCommand(std::string_view text)
{
    MciParse result;
    std::vector<Word> words;
    result.error = SplitWords(text, words);
    if (result.error != 0)
        return result;
    if (words.empty()) {
        result.error = MCIERR_MISSING_COMMAND_STRING;
        return result;
    }

    MciCommand& command = result.command;
    const Word& verb = words[0];
    if (IsKeyword(verb, "open"))
        command.verb = MciVerb::Open;
    else if (IsKeyword(verb, "play"))
        command.verb = MciVerb::Play;
    else if (IsKeyword(verb, "stop"))
        command.verb = MciVerb::Stop;
    else if (IsKeyword(verb, "close"))
        command.verb = MciVerb::Close;
    else if (IsKeyword(verb, "status"))
        command.verb = MciVerb::Status;
    else {
        result.error = MCIERR_UNRECOGNIZED_COMMAND;
        return result;
    }

    if (words.size() < 2 || words[1].text.empty()) {
        result.error = MCIERR_MISSING_PARAMETER;
        return result;
    }
    command.device = words[1].text;
    command.all = IsKeyword(words[1], "all");
    if (command.all && command.verb != MciVerb::Stop && command.verb != MciVerb::Close) {
        result.error = MCIERR_CANNOT_USE_ALL;
        return result;
    }
    result.error = ReadOptions(command, words);
    return result;
}

} // namespace platform::audio_detail
