#include "fight/random.h"

#include <chrono>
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

int Random(int n)
{
    if (n <= 0)
        return 0;
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(engine());
}

int fastRoll() { return Random(6) + Random(6) + 2; }

} // namespace fight
