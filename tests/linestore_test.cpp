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

namespace {

constexpr std::size_t N = LineStore::kLinesPerBlock;
constexpr int kMarkerHeight = 11;

int heightOf(std::size_t number) { return number % 3 == 0 ? 14 : 13; }

// The bytes one full block holds with lines like these.
std::size_t oneBlock()
{
    LineStore probe;
    for (std::size_t i = 0; i < N; ++i)
        probe.append(lineText(i), 0, 13);
    LineStore empty;
    return probe.bytes() - empty.bytes();
}

// Every kept line as written, the marker where lines went, tops that add up.
void expectIntact(const LineStore& store)
{
    const std::size_t omitted = store.omitted();
    ASSERT_EQ(store.size(), omitted ? store.written() - omitted + 1 : store.written());
    ASSERT_EQ(omitted % N, 0u);
    std::int64_t top = 0;
    for (std::size_t i = 0; i < store.size(); ++i) {
        ASSERT_EQ(store.top(i), top) << i;
        if (omitted && i == N) {
            ASSERT_EQ(store.kind(i), LineStore::kOmittedKind);
            top += kMarkerHeight;
            continue;
        }
        const std::size_t number = omitted && i > N ? i - 1 + omitted : i;
        ASSERT_EQ(store.text(i), lineText(number)) << i;
        ASSERT_EQ(store.kind(i), static_cast<int>(number % 9)) << i;
        top += heightOf(number);
    }
    ASSERT_EQ(store.totalHeight(), top);
}

void appendNumbered(LineStore& store, std::size_t lines)
{
    for (std::size_t n = 0; n < lines; ++n) {
        const std::size_t number = store.written();
        store.append(lineText(number), static_cast<int>(number % 9), heightOf(number));
    }
}

// Past its bound the store keeps the first block and the newest lines, and
// says how many went; below it, everything.
TEST(LineStore, KeepsTheBeginningAndTheNewestWithinItsBound)
{
    const std::size_t block = oneBlock();
    for (const std::size_t blocks : {1, 2, 5}) {
        SCOPED_TRACE(blocks);
        LineStore store(blocks * block + block / 2);
        store.setOmittedHeight(kMarkerHeight);
        appendNumbered(store, std::max<std::size_t>(blocks, 2) * N);
        EXPECT_EQ(store.omitted(), 0u) << "a fight that fits keeps every line";

        std::size_t omittedBefore = 0;
        for (int more = 0; more < 4; ++more) {
            appendNumbered(store, N);
            expectIntact(store);
            EXPECT_EQ(store.omitted(), omittedBefore + N) << "one block more written, one more gone";
            omittedBefore = store.omitted();
            EXPECT_LE(store.bytes(), std::max<std::size_t>(blocks, 2) * block + block);
        }
        EXPECT_EQ(store.text(N), "… 32.768 Zeilen ausgelassen …");
        EXPECT_EQ(store.text(store.size() - 1), lineText(store.written() - 1));
    }
}

TEST(LineStore, SaysHowManyWentInGermanDigits)
{
    // All but the first and the newest of `blocks` blocks go: four to seven digits.
    const std::pair<std::size_t, const char*> cases[] = {
        {2, "… 8.192 Zeilen ausgelassen …"},
        {3, "… 16.384 Zeilen ausgelassen …"},
        {15, "… 114.688 Zeilen ausgelassen …"},
        {125, "… 1.015.808 Zeilen ausgelassen …"},
    };
    for (const auto& [blocks, marker] : cases) {
        LineStore store(1);
        store.setOmittedHeight(kMarkerHeight);
        appendNumbered(store, blocks * N + 1);
        EXPECT_EQ(store.text(N), marker);
        expectIntact(store);
    }
}

// A full block keeps only the text it holds: the rest of its last text
// chunk goes back, so the bound holds more lines.
TEST(LineStore, FullBlockGivesBackItsUnusedText)
{
    // A block's own data: one line that fills a text chunk exactly, the rest empty.
    LineStore exact;
    exact.append(std::string(32 * 1024, 'x'), 0, 13);
    for (std::size_t i = 1; i < N; ++i)
        exact.append("", 0, 13);
    const std::size_t overhead = exact.bytes() - exact.textBytes();
    LineStore store;
    const std::string line(100, 'x'); // 327 to a chunk: the last of 26 holds only 17
    for (std::size_t i = 0; i < N; ++i)
        store.append(line, 0, 13);
    EXPECT_EQ(store.textBytes(), N * line.size());
    EXPECT_LT(store.bytes() - store.textBytes(), overhead + 4096);
}

// A line larger than a whole block stays whole while it is kept, and the
// store comes back within its bound once its block goes.
TEST(LineStore, LineLargerThanABlockPastTheBound)
{
    const std::size_t block = oneBlock();
    LineStore store(3 * block);
    store.setOmittedHeight(kMarkerHeight);
    appendNumbered(store, 2 * N + 10);
    const std::string huge(2 * block, 'x');
    store.append(huge, 3, 14);
    EXPECT_EQ(store.text(store.size() - 1), huge);
    EXPECT_EQ(store.text(0), lineText(0));
    appendNumbered(store, 3 * N);
    EXPECT_LE(store.bytes(), 4 * block);
    for (std::size_t i = 0; i < store.size(); ++i)
        ASSERT_NE(store.text(i), huge);
    EXPECT_EQ(store.text(store.size() - 1), lineText(store.written() - 1));
}

// Lines and heights followed across the blocks that go: what stays is found
// again, what went is found at the marker.
TEST(LineStore, FollowsLinesWhenBlocksGo)
{
    const std::size_t block = oneBlock();
    LineStore store(3 * block + block / 4); // three blocks fit, the start of a fourth does not
    store.setOmittedHeight(kMarkerHeight);
    appendNumbered(store, 3 * N);
    LineStore::Cut before = store.cut();
    const std::size_t late = 2 * N + 5;
    const std::string lateText(store.text(late));
    const std::int64_t lateTop = store.top(late);
    appendNumbered(store, 1); // a fourth block: the second one goes
    ASSERT_EQ(store.omitted(), N);

    const std::size_t moved = store.movedLine(late, before);
    EXPECT_EQ(moved, late - N + 1);
    EXPECT_EQ(store.text(moved), lateText);
    EXPECT_EQ(store.top(moved), store.movedY(lateTop, before));
    EXPECT_EQ(store.movedY(lateTop + 3, before), store.top(moved) + 3);
    EXPECT_EQ(store.movedLine(7, before), 7u);
    EXPECT_EQ(store.movedY(100, before), 100);
    EXPECT_EQ(store.movedLine(N + 3, before), N) << "a line that went";
    EXPECT_EQ(store.movedY(store.top(N) + 40, before), store.top(N));

    before = store.cut();
    const std::size_t newest = store.size() - 1;
    const std::string newestText(store.text(newest));
    appendNumbered(store, N); // the third block goes too; the marker stays where it is
    ASSERT_EQ(store.omitted(), 2 * N);
    EXPECT_EQ(store.movedLine(N, before), N);
    EXPECT_EQ(store.text(store.movedLine(newest, before)), newestText);
    EXPECT_EQ(store.movedLine(moved, before), N) << "in the block that went";
    EXPECT_EQ(store.movedY(store.top(N) + 2, before), store.top(N) + 2);
    expectIntact(store);
}

} // namespace
