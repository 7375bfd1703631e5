#include "GameState.h"
#include "Random.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryActions, SetNamesRecordsAndSeed)
{
    GameState state;
    SeededRandom rnd(7);
    EXPECT_TRUE(modProg::EntryActions(state, { [] { return false; }, rnd, 42 }));
    EXPECT_EQ(state.SelectedStage, 0);
    EXPECT_EQ(state.StageName, (std::array<std::string, 3> { "初級", "上級", "おまけ" }));
    EXPECT_EQ(state.WorldRecord, (std::array<std::int32_t, 3> { 110010, 106466, 107396 }));

    SeededRandom same(42);
    EXPECT_EQ(rnd.Next(), same.Next()) << "the deal's generator is seeded";
}

TEST(EntryActions, AnotherCopyRunningEndsBeforeAnythingElse)
{
    GameState state;
    SeededRandom rnd;
    EXPECT_FALSE(modProg::EntryActions(state, { [] { return true; }, rnd, 1 }));
    EXPECT_TRUE(state.StageName[0].empty());
    EXPECT_EQ(state.WorldRecord[0], 0);
}

} // namespace
