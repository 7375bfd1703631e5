#pragma once
// The process-wide random generator: uniform draws in [0, 1), seeded once from the clock.
// Tests put a scripted source in its place to replay a deal.

#include <cstdint>
#include <random>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Next() = 0; // uniform in [0, 1)
};

// A 64-bit Mersenne Twister behind the RandomSource interface.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed)
        : engine_(seed)
    { }
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    double Next() override;

private:
    std::mt19937_64 engine_;
};

namespace modProg {

// The generator that the deal draws from.
RandomSource& Rnd();
// Seeds the process-wide generator afresh.
void Randomize(std::uint64_t seed);
// Puts another source in place of the process-wide generator (nullptr restores it).
void SetRandomSource(RandomSource* source);

} // namespace modProg
