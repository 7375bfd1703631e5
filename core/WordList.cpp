#include "WordList.h"

#include "Random.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace {

constexpr int kOrderSwaps = 100;

// Two distinct positions in [0, n); equal draws are drawn again.
std::pair<int, int> DrawTwoPositions(RandomSource& rnd, int n)
{
    for (;;) {
        const int a = static_cast<int>(std::floor(rnd.Next() * n));
        const int b = static_cast<int>(std::floor(rnd.Next() * n));
        if (a != b)
            return { a, b };
    }
}

} // namespace

void WordList::InitWordList()
{
    KanjiList.clear();
    YomiList.clear();
    WordCount = 0;
}

void WordList::AddWord(std::string_view kanji, std::string_view yomi)
{
    KanjiList.emplace_back(kanji);
    YomiList.emplace_back(yomi);
    ++WordCount;
}

void WordList::ShuffleWords(RandomSource& rnd)
{
    assert(WordCount >= kBoardSize);
    const int swaps = 2 * WordCount + 1;
    for (int s = 0; s < swaps; ++s) {
        const auto [a, b] = DrawTwoPositions(rnd, WordCount);
        std::swap(KanjiList[static_cast<std::size_t>(a)], KanjiList[static_cast<std::size_t>(b)]);
        std::swap(YomiList[static_cast<std::size_t>(a)], YomiList[static_cast<std::size_t>(b)]);
    }
    for (int i = 0; i < kBoardSize; ++i)
        QuestionOrder[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    for (int s = 0; s < kOrderSwaps; ++s) {
        const auto [a, b] = DrawTwoPositions(rnd, kBoardSize);
        std::swap(
            QuestionOrder[static_cast<std::size_t>(a)], QuestionOrder[static_cast<std::size_t>(b)]);
    }
}
