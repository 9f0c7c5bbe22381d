// The 75-byte module entry of igmdata.dat and dundata.dat: a 12-character program file name
// as typed and a 63-character description.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace records {

struct ModuleEntry {
    static constexpr std::size_t size = 75;
    static constexpr std::size_t file_name_width = 12;
    static constexpr std::size_t description_width = 63;

    std::string file_name;    // 12 at offset 0
    std::string description;  // 63 at offset 12

    static ModuleEntry decode(std::string_view bytes);
    std::string encode() const;
};

}  // namespace records
