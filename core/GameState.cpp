#include "GameState.h"

#include "Random.h"

namespace modProg {

bool EntryActions(GameState& state, const EntryEnvironment& env)
{
    if (env.anotherInstanceRunning())
        return false;
    env.rnd.Seed(env.randomSeed);
    state.StageName = { kStageNames[0], kStageNames[1], kStageNames[2] };
    state.WorldRecord = { 110010, 106466, 107396 };
    return true;
}

} // namespace modProg
