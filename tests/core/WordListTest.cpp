#include "WordList.h"
#include "Random.h"
#include "modQuizData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Plays back a fixed list of draws and counts how many were taken.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> draws)
        : draws_(std::move(draws))
    { }
    double Next() override { return draws_[calls++ % draws_.size()]; }
    void Seed(std::uint64_t) override { }
    std::size_t calls = 0;

private:
    std::vector<double> draws_;
};

std::multimap<std::string, std::string> Pairs(const WordList& list)
{
    std::multimap<std::string, std::string> pairs;
    for (int i = 0; i < list.WordCount; ++i)
        pairs.emplace(list.KanjiList[static_cast<std::size_t>(i)],
            list.YomiList[static_cast<std::size_t>(i)]);
    return pairs;
}

TEST(WordList, AddWordAppendsInOrderAndInitEmpties)
{
    WordList list;
    list.AddWord("間", "あいだ");
    list.AddWord("頭", "あたま");
    EXPECT_EQ(list.WordCount, 2);
    EXPECT_EQ(list.KanjiList, (std::vector<std::string> { "間", "頭" }));
    EXPECT_EQ(list.YomiList, (std::vector<std::string> { "あいだ", "あたま" }));
    list.QuestionOrder[0] = 7;
    list.InitWordList();
    EXPECT_EQ(list.WordCount, 0);
    EXPECT_TRUE(list.KanjiList.empty());
    EXPECT_TRUE(list.YomiList.empty());
    EXPECT_EQ(list.QuestionOrder[0], 7) << "emptying the list leaves the question order alone";
}

TEST(WordList, DealKeepsPairsAndGivesAPermutation)
{
    for (std::int16_t stage = 0; stage < 3; ++stage) {
        for (std::uint64_t seed : { 1U, 2U, 12345U }) {
            WordList list;
            LoadStageWords(list, stage);
            const auto before = Pairs(list);
            SeededRandom rnd(seed);
            list.ShuffleWords(rnd);
            EXPECT_EQ(Pairs(list), before) << "stage " << stage << " seed " << seed;
            auto order = list.QuestionOrder;
            std::sort(order.begin(), order.end());
            for (int i = 0; i < kBoardSize; ++i)
                EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST(WordList, SwapCountsFollowTheListLength)
{
    // 0.0 and 0.5 always give two distinct positions, so every pair of draws is one swap.
    const struct {
        std::int16_t stage;
        std::size_t swaps;
    } cases[] = { { 0, 127 }, { 1, 353 }, { 2, 191 } };
    for (const auto& c : cases) {
        WordList list;
        LoadStageWords(list, c.stage);
        ScriptedRandom rnd({ 0.0, 0.5 });
        list.ShuffleWords(rnd);
        EXPECT_EQ(rnd.calls, 2 * c.swaps + 2 * 100) << "stage " << c.stage;
    }
}

TEST(WordList, EqualDrawsAreDrawnAgain)
{
    WordList plain;
    LoadStageWords(plain, 0);
    ScriptedRandom distinct({ 0.0, 0.5, 0.25, 0.75 });
    plain.ShuffleWords(distinct);

    // The same script with a pair of equal positions in front: it must not count as a swap.
    WordList redrawn;
    LoadStageWords(redrawn, 0);
    std::vector<double> script { 0.3, 0.3 };
    for (std::size_t i = 0; i < distinct.calls; ++i)
        script.push_back(std::vector<double> { 0.0, 0.5, 0.25, 0.75 }[i % 4]);
    ScriptedRandom withEqual(script);
    redrawn.ShuffleWords(withEqual);

    EXPECT_EQ(withEqual.calls, distinct.calls + 2);
    EXPECT_EQ(redrawn.KanjiList, plain.KanjiList);
    EXPECT_EQ(redrawn.QuestionOrder, plain.QuestionOrder);
}

TEST(WordList, SameSeedReplaysTheSameDeal)
{
    WordList a, b;
    LoadStageWords(a, 1);
    LoadStageWords(b, 1);
    SeededRandom r1(99), r2(99);
    a.ShuffleWords(r1);
    b.ShuffleWords(r2);
    EXPECT_EQ(a.KanjiList, b.KanjiList);
    EXPECT_EQ(a.QuestionOrder, b.QuestionOrder);
}

TEST(Random, DrawsStayInTheHalfOpenUnitInterval)
{
    SeededRandom rnd(7);
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double r = rnd.Next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

} // namespace
