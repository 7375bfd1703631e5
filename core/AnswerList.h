#pragma once
// The list shown after a game: every question in the order asked, with its answer.

#include <string>

struct WordList;

inline constexpr const char* kAnswerListHeading = "＜問題と正解＞\r\n\r\n";
inline constexpr const char* kQuestionMark = "Q"; // before each question's number
inline constexpr const char* kAnswerSeparator = " ・・・ "; // between a reading and its kanji

// "Q1 あたま ・・・ 頭" and CR LF twice, for each of the 30 questions asked.
std::string AnswerListEntries(const WordList& words);
