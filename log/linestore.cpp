#include "log/linestore.h"

#include <algorithm>
#include <cstring>

void LineStore::append(std::string_view text, int kind, int height)
{
    const std::size_t at = count_ % kLinesPerBlock;
    if (at == 0) // uninitialised on purpose: every slot is written before it is read
        lines_.push_back(std::unique_ptr<LineBlock>(new LineBlock));
    if (texts_.empty() || texts_.back().capacity - texts_.back().used < text.size()) {
        const std::size_t capacity = std::max(kTextBlock, text.size());
        texts_.push_back({std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
    }
    TextBlock& t = texts_.back();
    if (!text.empty())
        std::memcpy(t.data.get() + t.used, text.data(), text.size());
    LineBlock& b = *lines_.back();
    b.start[at] = (std::uint64_t{texts_.size() - 1} << 32) | t.used;
    b.top[at] = total_;
    b.kind[at] = static_cast<std::uint8_t>(kind);
    t.used += text.size();
    textBytes_ += text.size();
    total_ += height;
    ++count_;
}

void LineStore::clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    count_ = 0;
    total_ = 0;
    textBytes_ = 0;
}

std::string_view LineStore::text(std::size_t i) const
{
    const std::uint64_t start = block(i).start[i % kLinesPerBlock];
    const std::size_t textBlock = start >> 32;
    const std::size_t begin = start & 0xffffffffu;
    std::size_t end = texts_[textBlock].used;
    if (i + 1 < count_) {
        const std::uint64_t next = block(i + 1).start[(i + 1) % kLinesPerBlock];
        if ((next >> 32) == textBlock)
            end = next & 0xffffffffu;
    }
    return {texts_[textBlock].data.get() + begin, end - begin};
}

std::size_t LineStore::lineAt(std::int64_t y) const
{
    std::size_t low = 0, high = count_; // the answer lies in [low, high)
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (top(mid) <= y)
            low = mid;
        else
            high = mid;
    }
    return low;
}

std::size_t LineStore::bytes() const
{
    std::size_t n = sizeof(*this) + lines_.capacity() * sizeof(lines_[0]) + lines_.size() * sizeof(LineBlock)
        + texts_.capacity() * sizeof(texts_[0]);
    for (const TextBlock& t : texts_)
        n += t.capacity;
    return n;
}
