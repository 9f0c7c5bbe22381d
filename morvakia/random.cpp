/*
 * Scales a fraction below 1 to a draw from 1 to n: with n = 5, 0.5 gives 3 and 0.999 gives 5.
 */
#include "morvakia/random.h"

#include <cmath>

namespace morvakia {

double FixedStateRandom::next() {
    return static_cast<double>(generator_() >> 8) / 16777216.0;
}

std::int64_t random_from_1_to(RandomSource& random, std::int64_t n) {
    return static_cast<std::int64_t>(std::floor(random.next() * static_cast<double>(n))) + 1;
}

void skip_values(RandomSource& random, int seconds) {
    for (int i = 0; i < seconds; ++i) random.next();
}

}  // namespace morvakia
