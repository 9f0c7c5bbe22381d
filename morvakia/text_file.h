// The sequential text files the module must find (pltoigm.dat, the maps), read whole.
#pragma once

#include <string>

namespace morvakia {

// The bytes of the file `name` (as spelt on disk); a missing file is a records::FileError.
std::string read_text_file(const std::string& name);

}  // namespace morvakia
