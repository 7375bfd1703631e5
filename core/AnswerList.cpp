#include "AnswerList.h"

#include "WordList.h"

std::string AnswerListEntries(const WordList& words)
{
    std::string list;
    for (int i = 0; i < kQuestionsPerGame; ++i) {
        const auto asked
            = static_cast<std::size_t>(words.QuestionOrder[static_cast<std::size_t>(i)]);
        list += "Q" + std::to_string(i + 1) + " " + words.YomiList[asked] + " ・・・ "
            + words.KanjiList[asked] + "\r\n\r\n";
    }
    return list;
}
