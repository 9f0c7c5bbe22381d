// Record bytes for tests, placed field by field at offsets written out from the layout
// tables: text blank padded to its width, numbers as four bytes least significant first.
// Independent of the records library, so a fixture cannot share a fault with the code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testutil {

// The text padded with blanks to `width`; a longer text is a mistake of the test.
inline std::string padded(std::string_view text, std::size_t width) {
    if (text.size() > width) throw std::logic_error("fixture text wider than its field");
    return std::string(text) + std::string(width - text.size(), ' ');
}

// The four bytes of a 32-bit number, least significant first, two's complement.
inline std::string le32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
}

// The 32-bit number at `offset` of record bytes, least significant byte first.
inline std::int32_t get_le32(std::string_view bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) throw std::logic_error("number past the end of the record");
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

// Overwrites the number at `offset` of existing record bytes.
inline void put_le32(std::string& bytes, std::size_t offset, std::int32_t value) {
    if (offset + 4 > bytes.size()) throw std::logic_error("number past the end of the record");
    bytes.replace(offset, 4, le32(value));
}

// Builds one record; every byte must be placed exactly once, so a fixture whose offsets and
// widths do not add up to the record (a gap, an overlap) fails when its bytes are taken.
class RecordBytes {
  public:
    explicit RecordBytes(std::size_t size) : bytes_(size, '\0'), placed_(size, false) {}

    RecordBytes& text(std::size_t offset, std::size_t width, std::string_view text) {
        return raw(offset, padded(text, width));
    }
    RecordBytes& int32(std::size_t offset, std::int32_t value) { return raw(offset, le32(value)); }
    RecordBytes& raw(std::size_t offset, std::string_view bytes) {
        if (offset + bytes.size() > bytes_.size())
            throw std::logic_error("field past the end of the record");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (placed_[offset + i]) throw std::logic_error("two fields on one byte");
            placed_[offset + i] = true;
            bytes_[offset + i] = bytes[i];
        }
        return *this;
    }

    std::string bytes() const {
        for (std::size_t i = 0; i < placed_.size(); ++i)
            if (!placed_[i]) throw std::logic_error("a byte of the record has no field");
        return bytes_;
    }
    operator std::string() const { return bytes(); }

  private:
    std::string bytes_;
    std::vector<bool> placed_;
};

}  // namespace testutil
