#include "caretaker/shell/setup_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace caretaker {

namespace {

std::string with_sign_place(std::string digits) {
    return digits.front() == '-' ? digits + " " : " " + digits + " ";
}

// A double as the nearest single; values beyond the single range become infinite.
float to_single(double value) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value < 0 ? -infinity : infinity;
    return static_cast<float>(value);
}

// The C floating-point number at the start of `text`, as strtod reads it (blanks, a sign,
// digits, a fraction, an exponent, and hexadecimal, inf and nan too); 0 when it reads none.
double leading_float_literal(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// Where the first field of sysop.dat's text starts: past blanks and line ends.
std::size_t field_start(std::string_view text) {
    return std::min(text.find_first_not_of(" \r\n"), text.size());
}

// Where the field from `start` ends: at a blank, a comma, a line end or the end of the text.
std::size_t field_end(std::string_view text, std::size_t start) {
    return std::min(text.find_first_of(" ,\r\n", start), text.size());
}

}  // namespace

std::string printed_moves(float value) {
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return with_sign_place(std::string(digits, result.ptr));
}

std::optional<float> moves_entry(const std::string& text) {
    const double value = leading_float_literal(text);
    // NaN fails both comparisons and is refused with the rest.
    if (!(value >= 10 && value <= 99)) return std::nullopt;
    return static_cast<float>(value);
}

bool gather_first_field(std::string& field, std::string_view bytes) {
    if (field.empty()) bytes.remove_prefix(field_start(bytes));
    const std::size_t end = field_end(bytes, 0);
    // The byte that ends the field is kept: a field ended at once (",25") still holds one.
    field.append(bytes.substr(0, end + 1));
    return end < bytes.size();
}

std::optional<float> first_number(std::string_view text) {
    const std::size_t start = field_start(text);
    if (start == text.size()) return std::nullopt;
    const std::string field(text.substr(start, field_end(text, start) - start));
    return to_single(leading_float_literal(field));
}

std::string sysop_file_text(float moves) {
    return printed_moves(moves) + "\r\n";
}

std::optional<long> slot_from_key(char key) {
    if (key >= '1' && key <= '9') return key - '0';
    return std::nullopt;
}

}  // namespace caretaker
