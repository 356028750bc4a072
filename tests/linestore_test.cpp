#include "log/linestore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string lineText(std::size_t i) { return "Kampfkraft (Monster): " + std::to_string(i); }

// Enough lines for several blocks of lines and of text.
TEST(LineStore, KeepsEveryLineAcrossBlocks)
{
    LineStore store;
    constexpr std::size_t n = 40'000;
    for (std::size_t i = 0; i < n; ++i)
        store.append(i % 7 == 0 ? std::string() : lineText(i), static_cast<int>(i % 9), i % 2 ? 13 : 14);
    ASSERT_EQ(store.size(), n);
    std::int64_t top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(store.text(i), i % 7 == 0 ? std::string() : lineText(i)) << i;
        ASSERT_EQ(store.kind(i), static_cast<int>(i % 9));
        ASSERT_EQ(store.top(i), top);
        top += i % 2 ? 13 : 14;
    }
    EXPECT_EQ(store.top(n), top);
    EXPECT_GE(store.bytes(), store.textBytes() + n * 17);
}

TEST(LineStore, LineLongerThanATextBlock)
{
    LineStore store;
    store.append("vorher", 0, 10);
    const std::string huge(300 * 1024, 'x');
    store.append(huge, 1, 10);
    store.append("nachher", 2, 10);
    EXPECT_EQ(store.text(0), "vorher");
    EXPECT_EQ(store.text(1), huge);
    EXPECT_EQ(store.text(2), "nachher");
}

TEST(LineStore, FindsTheLineAtAHeight)
{
    LineStore store;
    for (int i = 0; i < 5; ++i)
        store.append("x", 0, 10); // tops 0, 10, 20, 30, 40; total 50
    const std::pair<std::int64_t, std::size_t> cases[] = {{-5, 0}, {0, 0}, {9, 0}, {10, 1}, {45, 4}, {500, 4}};
    for (auto [y, line] : cases)
        EXPECT_EQ(store.lineAt(y), line) << y;
}

TEST(LineStore, ClearStartsOver)
{
    LineStore store;
    for (int i = 0; i < 10'000; ++i)
        store.append(lineText(i), 0, 10);
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.top(0), 0);
    store.append("Nächstes Monster: ", 1, 12);
    EXPECT_EQ(store.text(0), "Nächstes Monster: ");
    EXPECT_EQ(store.top(1), 12);
}

} // namespace
