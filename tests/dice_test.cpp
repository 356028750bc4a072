#include "fight/random.h"

#include <gtest/gtest.h>

#include <array>

using namespace fight;

namespace {

// Chi-square statistic of observed counts against expected counts.
template <std::size_t N>
double chiSquare(const std::array<long, N>& observed, const std::array<double, N>& expected)
{
    double chi = 0;
    for (std::size_t i = 0; i < N; ++i)
        chi += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    return chi;
}

TEST(Dice, FastRollHasTwoDiceOdds)
{
    seedRandom(20261215);
    constexpr long n = 360000;
    std::array<long, 11> counts{};
    for (long i = 0; i < n; ++i) {
        const int r = fastRoll();
        ASSERT_GE(r, 2);
        ASSERT_LE(r, 12);
        ++counts[r - 2];
    }
    std::array<double, 11> expected{};
    for (int sum = 2; sum <= 12; ++sum)
        expected[sum - 2] = n * (6 - std::abs(sum - 7)) / 36.0;
    // 10 degrees of freedom; 60 is far beyond any honest deviation.
    EXPECT_LT(chiSquare(counts, expected), 60.0);
    EXPECT_GT(counts[5], counts[4]); // 7 is the most frequent sum
    EXPECT_GT(counts[5], counts[6]);
}

TEST(Dice, RandomIsUniformOverItsRange)
{
    seedRandom(7);
    constexpr long n = 70000;
    std::array<long, 7> counts{};
    for (long i = 0; i < n; ++i) {
        const int r = Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        ++counts[r];
    }
    std::array<double, 7> expected;
    expected.fill(n / 7.0);
    EXPECT_LT(chiSquare(counts, expected), 45.0);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
}

// Every start plays other fights: the seed does not depend on what came before.
TEST(Dice, RandomizeSeedsAnew)
{
    auto afterRandomize = [] {
        seedRandom(1);
        Randomize();
        std::array<int, 32> rolls{};
        for (int& r : rolls)
            r = Random(6);
        return rolls;
    };
    EXPECT_NE(afterRandomize(), afterRandomize());
}

} // namespace
