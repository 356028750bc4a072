#pragma once
// The battle log's lines, their kinds and where each one starts vertically,
// kept in blocks of fixed size: appending copies no more than a few
// kilobytes, so a fight of millions of lines never stalls on one append.
//
// The lines of one fight hold a bounded amount of memory. Past the bound the
// store keeps the fight's first block (its heading and first monster) and the
// newest lines, and lets whole blocks in between go, oldest first; one marker
// line of its own kind stands where they were and says how many they were.
// Plain C++, so that a benchmark can keep lines exactly as the log does.
#include "fight/host.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
    // Text and per-line data together. At about 46 bytes a line that is some
    // 5.8 million lines, and it keeps the whole program well within 2 GB.
    static constexpr std::size_t kMemoryBound = std::size_t{256} << 20;
    static constexpr std::size_t kLinesPerBlock = 8192;
    // The kind of the marker line; no fight line has it.
    static constexpr int kOmittedKind = fight::kLineKinds;

    explicit LineStore(std::size_t bound = kMemoryBound) : bound_(bound) {}
    // Applies from the next block on; tests and benchmarks set smaller ones.
    void setBound(std::size_t bytes) { bound_ = bytes; }
    void setOmittedHeight(int height) { omittedHeight_ = height; }

    void append(std::string_view text, int kind, int height);
    // Lets go of every block.
    void clear();

    // Lines kept, the marker included.
    std::size_t size() const { return omitted_ ? written_ - omitted_ + 1 : written_; }
    // Lines appended since the last clear, whether kept or not.
    std::size_t written() const { return written_; }
    std::size_t omitted() const { return omitted_; }

    std::string_view text(std::size_t i) const;
    int kind(std::size_t i) const;
    // Top of line i within the whole list; top(size()) is the total height.
    std::int64_t top(std::size_t i) const;
    int height(std::size_t i) const { return static_cast<int>(top(i + 1) - top(i)); }
    std::int64_t totalHeight() const { return total_ - shift_; }
    // The last line whose top is at or above y (0 when y is above the first).
    std::size_t lineAt(std::int64_t y) const;

    // How the lines stood at one moment, to follow them when blocks go.
    struct Cut {
        std::size_t omitted = 0;
        std::int64_t shift = 0;
        bool operator==(const Cut&) const = default;
    };
    Cut cut() const { return {omitted_, shift_}; }
    // Where the line that was number `index` at `before` stands now; a line
    // that went is found at the marker.
    std::size_t movedLine(std::size_t index, Cut before) const;
    // The same for a height within the list (a scroll position).
    std::int64_t movedY(std::int64_t y, Cut before) const;

    // Bytes held, and bytes of text among them (for measuring).
    std::size_t bytes() const;
    std::size_t textBytes() const { return textBytes_; }

private:
    static constexpr std::size_t kTextChunk = 32 * 1024;

    struct TextChunk {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // Lines and their text together, so that a block goes as a whole.
    struct Block {
        std::array<std::uint64_t, kLinesPerBlock> start; // text chunk << 32 | offset in it
        std::array<std::int64_t, kLinesPerBlock> top;    // counted from the fight's first line
        std::array<std::uint8_t, kLinesPerBlock> kind;
        std::vector<TextChunk> chunks;
        std::size_t lines = 0;
        std::size_t bytes = 0;
        std::size_t textBytes = 0;
    };
    struct Slot {
        const Block* block;
        std::size_t at;
    };

    // Line i as stored; not for the marker.
    Slot slot(std::size_t i) const;
    bool isMarker(std::size_t i) const { return omitted_ && i == kLinesPerBlock; }
    void trimText(Block& b);
    void dropOldest();

    std::size_t bound_;
    int omittedHeight_ = 16;
    std::deque<std::unique_ptr<Block>> blocks_; // the first block, then the newest ones
    std::size_t written_ = 0;
    std::size_t omitted_ = 0;
    std::int64_t total_ = 0;    // the height of every line written
    std::int64_t shift_ = 0;    // what the lines after the marker moved up by
    std::int64_t firstEnd_ = 0; // the marker's top, once there is one
    std::size_t bytes_ = 0;
    std::size_t textBytes_ = 0;
    std::string marker_;
};
