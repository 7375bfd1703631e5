#include "AnswerList.h"

#include "WordList.h"

std::string AnswerListEntries(const WordList& words)
{
    std::string list;
    for (int i = 0; i < kQuestionsPerGame; ++i) {
        const auto asked
            = static_cast<std::size_t>(words.QuestionOrder[static_cast<std::size_t>(i)]);
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on "literal" + string.
        list += kQuestionMark;
        list += std::to_string(i + 1);
        list += ' ';
        list += words.YomiList[asked];
        list += kAnswerSeparator;
        list += words.KanjiList[asked];
        list += "\r\n\r\n";
    }
    return list;
}
