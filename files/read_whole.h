// A small file read whole, up to a bound: the screen files, the maps and the hand-off file.
#pragma once

#include <cstddef>
#include <string>

namespace files {

// The bytes of the regular file `name` (as spelt on disk). A missing file, a FIFO or a
// device (File::open), and a file larger than `limit` bytes, also one that grows past it while
// it is read, are a FileError naming it ("NAME: larger than LIMIT bytes").
std::string read_whole(const std::string& name, std::size_t limit);

}  // namespace files
