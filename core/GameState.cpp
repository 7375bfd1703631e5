#include "GameState.h"

#include "Random.h"

namespace modProg {

void EntryActions(GameState& state, const EntryEnvironment& env)
{
    if (env.anotherInstanceRunning()) {
        env.terminate();
        return;
    }
    env.rnd.Seed(env.randomSeed);
    state.StageName = { "初級", "上級", "おまけ" };
    state.WorldRecord = { 110010, 106466, 107396 };
}

} // namespace modProg
