#pragma once
// The random generator the deal draws from: uniform draws in [0, 1), seeded once from the
// clock when the program starts. Tests hand the game a source of their own.

#include <cstdint>
#include <random>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Next() = 0; // uniform in [0, 1)
    // Starts the sequence afresh from `seed`. A source that replays fixed draws ignores it.
    virtual void Seed(std::uint64_t seed) = 0;
};

// A 64-bit Mersenne Twister behind the RandomSource interface.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed = std::mt19937_64::default_seed)
        : engine_(seed)
    { }
    void Seed(std::uint64_t seed) override { engine_.seed(seed); }
    double Next() override;

private:
    std::mt19937_64 engine_;
};
