// Text for a message on a terminal or in a log: a name in it (a file name, the argument given,
// a player's name) may hold bytes that would drive the terminal that shows the message.
#pragma once

#include <string>
#include <string_view>

namespace files {

// `text` with every control byte (0 to 31 and 127) and every byte from 0x80 to 0x9F (the
// 8-bit control codes) written as a backslash and three octal digits, ESC as "\033"; every
// other byte as it is. The result holds no such byte, so escaping it again changes nothing.
std::string printable(std::string_view text);

}  // namespace files
