// The blocks of doubles the solves and the outcome passes work in.
#include "odds/odds.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace odds {

namespace {

// Blocks from 512 KiB to 32 MiB are kept for the next solve, up to 48 MiB in
// all: below, the system's pages are few; above, zeroing a block at once
// would keep a cancelled solve from stopping promptly.
constexpr std::size_t kKeptFrom = (512u << 10) / sizeof(double);
constexpr std::size_t kKeptUpTo = (32u << 20) / sizeof(double);
#ifdef __EMSCRIPTEN__
// A browser's memory has no pages to fault in, and a block kept here could
// serve nothing else: none is kept.
constexpr std::size_t kKeptInAll = 0;
#else
constexpr std::size_t kKeptInAll = (48u << 20) / sizeof(double);
#endif

struct Kept {
    double* data;
    std::size_t capacity;
};

class Spares {
public:
    // The smallest kept block that holds n doubles and is not more than
    // twice as large, or none.
    Kept take(std::size_t n)
    {
        const std::lock_guard lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->capacity >= n && it->capacity / 2 <= n && (best == blocks_.end() || it->capacity < best->capacity))
                best = it;
        if (best == blocks_.end())
            return {nullptr, 0};
        const Kept k = *best;
        blocks_.erase(best);
        inAll_ -= k.capacity;
        return k;
    }
    // Whether the block is kept; else the caller frees it. The oldest go first.
    bool keep(double* data, std::size_t capacity)
    {
        if (capacity < kKeptFrom || capacity > kKeptUpTo || capacity > kKeptInAll)
            return false;
        const std::lock_guard lock(mutex_);
        while (!blocks_.empty() && inAll_ + capacity > kKeptInAll) {
            std::free(blocks_.front().data);
            inAll_ -= blocks_.front().capacity;
            blocks_.erase(blocks_.begin());
        }
        try {
            blocks_.push_back({data, capacity});
        } catch (const std::bad_alloc&) {
            return false;
        }
        inAll_ += capacity;
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<Kept> blocks_;
    std::size_t inAll_ = 0;
};

// Never destroyed: a solve may still free its blocks while the program ends.
Spares& spares()
{
    static Spares* s = new Spares;
    return *s;
}

} // namespace

Doubles::Doubles(std::size_t n)
    : size_(n)
{
    const std::size_t wanted = std::max<std::size_t>(n, 1);
    if (wanted >= kKeptFrom && wanted <= kKeptUpTo) {
        if (const Kept k = spares().take(wanted); k.data) {
            std::memset(k.data, 0, wanted * sizeof(double));
            data_ = {k.data, Free{k.capacity}};
            return;
        }
    }
    data_ = {static_cast<double*>(std::calloc(wanted, sizeof(double))), Free{wanted}};
    if (!data_)
        throw std::bad_alloc();
}

void Doubles::Free::operator()(double* p) const
{
    if (!spares().keep(p, capacity))
        std::free(p);
}

} // namespace odds
