/*
 * Formats a number with its sign position and a closing blank.
 */
#include "kit/printed_number.h"

namespace kit {

std::string printed_number(long long value) {
    // Negated as unsigned, so the lowest long long does not overflow.
    if (value < 0) return "-" + std::to_string(-static_cast<unsigned long long>(value)) + " ";
    return " " + std::to_string(value) + " ";
}

}  // namespace kit
