// The module's one random source: uniform values in [0, 1). The game draws only through a
// RandomSource, so a test can put a script of values in its place.
#pragma once

#include <cstdint>
#include <random>

namespace morvakia {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// The standard 32-bit Mersenne Twister (std::mt19937) from its fixed default state, never
// seeded: every run starts from the same state. A value is the top 24 bits of one output
// over 2^24, so it is exact in single precision and below 1.
class FixedStateRandom : public RandomSource {
  public:
    double next() override;

  private:
    std::mt19937 generator_;
};

// A random number from 1 to n: the integer part of (value x n), plus 1.
std::int64_t random_from_1_to(RandomSource& random, std::int64_t n);

// The start-up skip: `seconds` values drawn and thrown away.
void skip_values(RandomSource& random, int seconds);

}  // namespace morvakia
