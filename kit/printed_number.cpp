/*
 * Formats signed integers as decimal text, building the sign apart from the digits.
 */
#include "kit/printed_number.h"

namespace kit {

std::string printed_number(long long value) {
    // Negated as unsigned, since the lowest long long has no positive counterpart and signed
    // negation would overflow.
    if (value < 0) return "-" + std::to_string(-static_cast<unsigned long long>(value)) + " ";
    return " " + std::to_string(value) + " ";
}

std::string grouped_number(long long value) {
    const std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                        : static_cast<unsigned long long>(value));
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts digits left: 1234567 gets commas at i = 1 and 4; i > 0 keeps 123456 from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace kit
