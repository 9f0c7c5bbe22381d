// The small sequential text files read whole: the hand-off pltoigm.dat and the dungeon maps.
#pragma once

#include <cstddef>
#include <string>

namespace records {

// The most of such a file that is read: a hand-off or a map is a few hundred bytes.
constexpr std::size_t largest_text_file = 64 * 1024;

// The bytes of the regular file `name` (as spelt on disk). A missing file, a FIFO or a
// device, and a file larger than largest_text_file are a files::FileError naming it.
std::string read_text_file(const std::string& name);

}  // namespace records
