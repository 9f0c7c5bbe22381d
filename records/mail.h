// The 500-byte mail record of mail.dat: To, From and six text lines, all blank-padded text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace records {

struct Mail {
    static constexpr std::size_t size = 500;
    static constexpr std::size_t to_offset = 0;
    static constexpr std::size_t from_offset = 25;
    static constexpr std::size_t name_width = 25;
    static constexpr std::size_t line_width = 75;

    std::string to;                    // 25 at offset 0
    std::string from;                  // 25 at offset 25
    std::array<std::string, 6> lines;  // 75 each from offset 50

    static Mail decode(std::string_view bytes);
    std::string encode() const;
};

}  // namespace records
