#include "Random.h"

double SeededRandom::Next()
{
    // The top 53 bits give every double in [0, 1) on a grid of 2^-53; never 1.0.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}
