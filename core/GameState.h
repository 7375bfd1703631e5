#pragma once
// The state that lives for the whole process and that the title window, the game window
// and the score file share, and the actions that run once when the program starts.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr int kStageCount = 3;
// The stages' names, in stage order.
inline constexpr const char* kStageNames[kStageCount] = { "初級", "上級", "おまけ" };

struct GameState {
    std::int16_t SelectedStage = 0; // stage chosen on the title window, 0 to 2
    std::array<std::string, kStageCount> StageName {}; // "初級", "上級", "おまけ"
    std::array<std::int32_t, kStageCount> BestScore {}; // from the score file, raised in play
    std::array<std::int32_t, kStageCount> WorldRecord {}; // fixed record scores
    std::int32_t Score = 0; // score of the running game
    std::int16_t Combo = 0; // run of correct answers + 1
    std::int16_t QuestionNo = 0; // 0-based current question; 30 once the game is over
};

class RandomSource;

namespace modProg {

// What the start of the program needs from its surroundings.
struct EntryEnvironment {
    std::function<bool()> anotherInstanceRunning;
    RandomSource& rnd; // the generator the deals draw from
    std::uint64_t randomSeed = 0; // taken from the clock by the program
};

// The start-up actions, in order: stop at once if another copy runs, seed the random
// generator, set the stage names and the record scores. False when another copy runs: this
// one does nothing more and ends.
[[nodiscard]] bool EntryActions(GameState& state, const EntryEnvironment& env);

} // namespace modProg
