#pragma once
// The one random generator of the program, seeded once per run.

namespace fight {

// Seeds from std::random_device, mixed with the clock.
void Randomize();
// Fixed seed, for reproducible tests and benchmarks.
void seedRandom(unsigned seed);
// 0 … n−1, each equally likely (no modulo bias); 0 for n ≤ 0. The same
// seed gives the same numbers on every platform.
int Random(int n);

// Two six-sided dice without any display: 2 … 12 with two-dice odds.
int fastRoll();

} // namespace fight
