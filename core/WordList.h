#pragma once
// The word list of the running game: kanji/reading pairs, and the order in which the 36
// dealt board positions are asked.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RandomSource;

inline constexpr int kBoardSize = 36; // 6 x 6 buttons
inline constexpr int kQuestionsPerGame = 30;

struct WordList {
    std::int16_t WordCount = 0;
    std::vector<std::string> KanjiList;
    std::vector<std::string> YomiList;
    // QuestionOrder[q] is the list index (= board position) of the word asked as question q.
    std::array<std::int16_t, kBoardSize> QuestionOrder {};

    // Empties both columns; QuestionOrder is left as it is.
    void InitWordList();
    // Appends one pair at index WordCount.
    void AddWord(std::string_view kanji, std::string_view yomi);
    // Shuffles the pairs with 2 * WordCount + 1 transpositions and draws a new question
    // order with 100 transpositions of 0..35. Needs at least 36 pairs.
    void ShuffleWords(RandomSource& rnd);
};
