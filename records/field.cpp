/*
 * Moves fixed-width texts and 32-bit numbers in and out of record bytes at offsets the caller
 * supplies. The number functions index the bytes directly, so the record must reach at least 4
 * bytes past the offset.
 */
#include "records/field.h"

#include <stdexcept>

namespace records {

std::string fixed_text(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view trim_right(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string get_text(std::string_view bytes, std::size_t offset, std::size_t width) {
    return std::string(bytes.substr(offset, width));
}

void put_text(std::string& bytes, std::size_t offset, std::size_t width, std::string_view text) {
    // The replacement is exactly `width` long, so the fields after it keep their offsets.
    bytes.replace(offset, width, fixed_text(text, width));
}

std::int32_t get_int32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Goes from the highest byte down: 2C 01 00 00 gives 0, 0, 1, then 1 x 256 + 44 = 300. Without
    // the unsigned cast a byte above 7F could turn negative and overwrite the higher bits.
    for (int i = 3; i >= 0; --i)
        value =
            (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

void put_int32(std::string& bytes, std::size_t offset, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>(bits & 0xff);
        bits >>= 8;
    }
}

void check_record_size(std::string_view bytes, std::size_t size, const char* record) {
    if (bytes.size() != size)
        throw std::invalid_argument(std::string(record) + " record of " +
                                    std::to_string(bytes.size()) + " bytes, expected " +
                                    std::to_string(size));
}

}  // namespace records
