#include "fight/random.h"

#include <chrono>
#include <cstdint>
#include <random>

namespace fight {
namespace {
std::mt19937& engine()
{
    static std::mt19937 gen{5489u};
    return gen;
}
} // namespace

void Randomize()
{
    std::random_device rd;
    const auto ticks = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seq{rd(), rd(), rd(), ticks};
    engine().seed(seq);
}

void seedRandom(unsigned seed) { engine().seed(seed); }

// By rejection rather than a standard distribution, whose mapping differs
// between standard libraries: the same seed rolls the same dice on every
// platform (the browser's core included), and faster.
int Random(int n)
{
    if (n <= 0)
        return 0;
    const auto range = static_cast<std::uint32_t>(n);
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range; // a whole number of ranges below it
    std::uint32_t x = 0;
    do
        x = static_cast<std::uint32_t>(engine()());
    while (x >= limit);
    return static_cast<int>(x % range);
}

int fastRoll() { return Random(6) + Random(6) + 2; }

} // namespace fight
