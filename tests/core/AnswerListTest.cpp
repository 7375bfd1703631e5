#include "AnswerList.h"
#include "WordList.h"

#include <gtest/gtest.h>

namespace {

TEST(AnswerList, ListsTheThirtyQuestionsAskedInOrder)
{
    WordList words;
    for (int i = 0; i < kBoardSize; ++i)
        words.AddWord("字" + std::to_string(i), "よみ" + std::to_string(i));
    for (int q = 0; q < kBoardSize; ++q)
        words.QuestionOrder[static_cast<std::size_t>(q)] = static_cast<std::int16_t>(35 - q);

    const std::string list = AnswerListEntries(words);
    EXPECT_EQ(std::string(kAnswerListHeading), "＜問題と正解＞\r\n\r\n");
    EXPECT_TRUE(list.starts_with("Q1 よみ35 ・・・ 字35\r\n\r\nQ2 よみ34 ・・・ 字34\r\n\r\n"));
    EXPECT_TRUE(list.ends_with("Q30 よみ6 ・・・ 字6\r\n\r\n"));
    EXPECT_EQ(list.find("よみ5 "), std::string::npos) << "the six words never asked are left out";
    std::size_t entries = 0;
    for (std::size_t at = list.find("\r\n\r\n"); at != std::string::npos;
         at = list.find("\r\n\r\n", at + 4))
        ++entries;
    EXPECT_EQ(entries, 30U);
}

} // namespace
