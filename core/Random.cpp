#include "Random.h"

double SeededRandom::Next()
{
    // The top 53 bits give every double in [0, 1) on a grid of 2^-53; never 1.0.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

namespace modProg {
namespace {
SeededRandom& ProcessGenerator()
{
    static SeededRandom generator(std::mt19937_64::default_seed);
    return generator;
}
RandomSource* g_override = nullptr;
} // namespace

RandomSource& Rnd()
{
    return g_override != nullptr ? *g_override : ProcessGenerator();
}

void Randomize(std::uint64_t seed)
{
    ProcessGenerator().Seed(seed);
}

void SetRandomSource(RandomSource* source)
{
    g_override = source;
}

} // namespace modProg
