/*
 * Keeps log lines in blocks, each holding its lines' text, kinds and tops, and drops whole blocks
 * from the middle once the memory bound is passed. append fills the last block and calls
 * dropOldest, which sets the marker, the omitted count and the shift. Stored tops are never
 * rewritten; slot and top translate list positions through those values, and movedLine and movedY
 * carry a caller's older positions across a drop.
 */
#include "log/linestore.h"

#include <algorithm>
#include <cstring>

namespace {
// "12345678" as "12.345.678", the way German writes large numbers.
std::string withThousands(std::size_t n)
{
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions further left valid: for 12345678 dots go in at 5
    // and then at 2, giving 12.345.678.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, '.');
    return digits;
}
} // namespace

void LineStore::append(std::string_view text, int kind, int height)
{
    if (blocks_.empty() || blocks_.back()->lines == kLinesPerBlock) {
        // uninitialised on purpose: every slot is written before it is read
        blocks_.push_back(std::unique_ptr<Block>(new Block));
        blocks_.back()->bytes = sizeof(Block);
        bytes_ += sizeof(Block);
    }
    Block& b = *blocks_.back();
    // A line's text is never split over two chunks; one longer than the usual chunk gets a chunk
    // of its own size. Even an empty text needs a chunk to point at.
    if (b.chunks.empty() || b.chunks.back().capacity - b.chunks.back().used < text.size()) {
        const std::size_t capacity = std::max(kTextChunk, text.size());
        b.chunks.push_back({std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
        b.bytes += capacity;
        bytes_ += capacity;
    }
    TextChunk& t = b.chunks.back();
    if (!text.empty())
        std::memcpy(t.data.get() + t.used, text.data(), text.size());
    const std::size_t at = b.lines;
    // The upper 32 bits name the chunk and the lower ones the offset, so text() finds a line
    // without a length being stored.
    b.start[at] = (std::uint64_t{b.chunks.size() - 1} << 32) | t.used;
    b.top[at] = total_;
    b.kind[at] = static_cast<std::uint8_t>(kind);
    t.used += text.size();
    b.textBytes += text.size();
    textBytes_ += text.size();
    total_ += height;
    ++b.lines;
    ++written_;
    if (b.lines == kLinesPerBlock)
        trimText(b);
    // The first block and the one being filled always stay, so a small bound can be exceeded.
    // dropOldest relies on this: a block must remain at index 1 after the erase.
    while (bytes_ > bound_ && blocks_.size() > 2)
        dropOldest();
}

// A full block's last text chunk is cut to what it holds: a copy of a few
// kilobytes once per block, and no half-empty chunk stays for the bound.
void LineStore::trimText(Block& b)
{
    TextChunk& t = b.chunks.back();
    if (t.capacity == t.used)
        return;
    auto data = std::unique_ptr<char[]>(new char[std::max<std::size_t>(t.used, 1)]);
    std::memcpy(data.get(), t.data.get(), t.used);
    b.bytes -= t.capacity - t.used;
    bytes_ -= t.capacity - t.used;
    t.data = std::move(data);
    t.capacity = t.used;
}

void LineStore::dropOldest()
{
    if (!omitted_)
        firstEnd_ = blocks_[1]->top[0];
    const Block& gone = *blocks_[1];
    bytes_ -= gone.bytes;
    textBytes_ -= gone.textBytes;
    omitted_ += gone.lines;
    blocks_.erase(blocks_.begin() + 1);
    // With lines and marker 16 high, dropping the first middle block gives 262144 - 131072 - 16 =
    // 131056, so the next line starts right below the marker, at 131088.
    shift_ = blocks_[1]->top[0] - firstEnd_ - omittedHeight_;
    marker_ = "… " + withThousands(omitted_) + " Zeilen ausgelassen …";
}

void LineStore::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    written_ = omitted_ = 0;
    total_ = shift_ = firstEnd_ = 0;
    bytes_ = textBytes_ = 0;
    marker_.clear();
}

LineStore::Slot LineStore::slot(std::size_t i) const
{
    if (!omitted_ || i < kLinesPerBlock)
        return {blocks_[i / kLinesPerBlock].get(), i % kLinesPerBlock};
    // The marker takes index 8192, so 8193 is slot 0 of blocks_[1]. The division works because
    // every block but the last is full.
    const std::size_t after = i - kLinesPerBlock - 1; // counted from the first line after the marker
    return {blocks_[after / kLinesPerBlock + 1].get(), after % kLinesPerBlock};
}

// The view points into the store: a later append may move or drop the text behind it, so use or
// copy it before then.
std::string_view LineStore::text(std::size_t i) const
{
    if (isMarker(i))
        return marker_;
    const auto [b, at] = slot(i);
    const std::uint64_t start = b->start[at];
    const std::size_t chunk = start >> 32;
    const std::size_t begin = start & 0xffffffffu;
    std::size_t end = b->chunks[chunk].used;
    // A line ends where the next one in the same chunk starts; the chunk's last line ends at what
    // is used.
    if (at + 1 < b->lines && (b->start[at + 1] >> 32) == chunk)
        end = b->start[at + 1] & 0xffffffffu;
    return {b->chunks[chunk].data.get() + begin, end - begin};
}

int LineStore::kind(std::size_t i) const
{
    if (isMarker(i))
        return kOmittedKind;
    const auto [b, at] = slot(i);
    return b->kind[at];
}

std::int64_t LineStore::top(std::size_t i) const
{
    if (i == size())
        return totalHeight();
    if (isMarker(i))
        return firstEnd_;
    const auto [b, at] = slot(i);
    return i < kLinesPerBlock ? b->top[at] : b->top[at] - shift_;
}

std::size_t LineStore::lineAt(std::int64_t y) const
{
    std::size_t low = 0, high = size(); // the answer lies in [low, high)
    // Tops never decrease with non-negative heights, so halving works. A y past the end gives the
    // last line, and an empty store gives 0, which is then no line.
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (top(mid) <= y)
            low = mid;
        else
            high = mid;
    }
    return low;
}

std::size_t LineStore::movedLine(std::size_t index, Cut before) const
{
    if (before == cut() || index < kLinesPerBlock)
        return index;
    if (before.omitted && index == kLinesPerBlock)
        return index; // the marker stays
    // The old position is first turned into the line's number since the fight began. Without an
    // earlier cut, and with 8192 lines now omitted, 20000 becomes 20000 - 8192 + 1 = 11809, while
    // 10000 was dropped and gives the marker, 8192. `before` must date from after the last clear.
    const std::size_t number = before.omitted ? index - 1 + before.omitted : index; // since the fight began
    if (number < kLinesPerBlock + omitted_)
        return kLinesPerBlock;
    return number - omitted_ + 1;
}

std::int64_t LineStore::movedY(std::int64_t y, Cut before) const
{
    if (before == cut() || y < firstEnd_)
        return y;
    if (before.omitted && y < firstEnd_ + omittedHeight_)
        return y; // within the marker
    const std::int64_t sinceStart = before.omitted ? y + before.shift : y;
    if (sinceStart < blocks_[1]->top[0])
        return firstEnd_;
    return sinceStart - shift_;
}

std::size_t LineStore::bytes() const
{
    std::size_t n = sizeof(*this) + bytes_ + blocks_.size() * sizeof(blocks_[0]);
    for (const auto& b : blocks_)
        n += b->chunks.capacity() * sizeof(TextChunk);
    return n;
}
