#include "caretaker/shell/setup_rules.h"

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

// The number strtod reads at the start of `text`, 0 when it reads none.
double leading_number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

bool skipped_before_field(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

bool ends_field(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

}  // namespace

std::string printed_number(long value) {
    return with_sign_place(std::to_string(value));
}

std::string printed_number(float value) {
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return with_sign_place(std::string(digits, result.ptr));
}

std::optional<float> moves_entry(const std::string& text) {
    const double value = leading_number(text);
    // NaN fails both comparisons and is refused with the rest.
    if (!(value >= 10 && value <= 99)) return std::nullopt;
    return static_cast<float>(value);
}

bool first_field_complete(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && skipped_before_field(text[start])) ++start;
    for (std::size_t i = start; i < text.size(); ++i)
        if (ends_field(text[i])) return true;
    return false;
}

std::optional<float> first_number(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && skipped_before_field(text[start])) ++start;
    if (start == text.size()) return std::nullopt;
    std::size_t end = start;
    while (end < text.size() && !ends_field(text[end])) ++end;
    return to_single(leading_number(std::string(text.substr(start, end - start))));
}

std::string sysop_file_text(float moves) {
    return printed_number(moves) + "\r\n";
}

std::optional<long> slot_from_key(char key) {
    if (key >= '1' && key <= '9') return key - '0';
    return std::nullopt;
}

std::string upper_case(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace caretaker
