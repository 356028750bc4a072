#pragma once
// 32-bit fight values with arithmetic that saturates instead of wrapping:
// a Stärke must never jump from very negative to very positive.
#include <cstdint>
#include <limits>

namespace fight {

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

constexpr std::int32_t clamp32(std::int64_t v)
{
    return v < kInt32Min ? kInt32Min : v > kInt32Max ? kInt32Max : static_cast<std::int32_t>(v);
}

// Sums of a few 32-bit values are exact in 64 bits; clamp once at the end.
constexpr std::int32_t addSat(std::int64_t a, std::int64_t b) { return clamp32(a + b); }
constexpr std::int32_t subSat(std::int64_t a, std::int64_t b) { return clamp32(a - b); }

} // namespace fight
