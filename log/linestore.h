#pragma once
// The battle log's lines, their kinds and where each one starts vertically,
// kept in blocks of fixed size: appending never copies what is already
// there, so a fight of millions of lines never stalls on one append.
// Plain C++, so that a benchmark can keep lines exactly as the log does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class LineStore {
public:
    void append(std::string_view text, int kind, int height);
    // Lets go of every block.
    void clear();

    std::size_t size() const { return count_; }
    std::string_view text(std::size_t i) const;
    int kind(std::size_t i) const { return block(i).kind[i % kLinesPerBlock]; }
    // Top of line i within the whole list; top(size()) is the total height.
    std::int64_t top(std::size_t i) const { return i == count_ ? total_ : block(i).top[i % kLinesPerBlock]; }
    int height(std::size_t i) const { return static_cast<int>(top(i + 1) - top(i)); }
    std::int64_t totalHeight() const { return total_; }
    // The last line whose top is at or above y (0 when y is above the first).
    std::size_t lineAt(std::int64_t y) const;

    // Bytes held, and bytes of text among them (for measuring).
    std::size_t bytes() const;
    std::size_t textBytes() const { return textBytes_; }

private:
    static constexpr std::size_t kLinesPerBlock = 8192;
    static constexpr std::size_t kTextBlock = 256 * 1024;

    struct LineBlock {
        std::array<std::uint64_t, kLinesPerBlock> start; // text block << 32 | offset in it
        std::array<std::int64_t, kLinesPerBlock> top;
        std::array<std::uint8_t, kLinesPerBlock> kind;
    };
    struct TextBlock {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    const LineBlock& block(std::size_t i) const { return *lines_[i / kLinesPerBlock]; }

    std::vector<std::unique_ptr<LineBlock>> lines_;
    std::vector<TextBlock> texts_;
    std::size_t count_ = 0;
    std::int64_t total_ = 0;
    std::size_t textBytes_ = 0;
};
