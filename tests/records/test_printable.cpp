// Names in messages: every byte that could drive a terminal, written as octal.
#include <gtest/gtest.h>

#include <string>

#include "files/printable.h"

namespace {

TEST(Printable, ControlBytesBecomeOctal) {
    const std::pair<std::string, std::string> cases[] = {
        {"mail.dat", "mail.dat"},
        {"", ""},
        {std::string("a\0b", 3), "a\\000b"},
        {"\x1b]0;owned\x07\x1b[2J", "\\033]0;owned\\007\\033[2J"},
        {"\x01\x1f\x7f", "\\001\\037\\177"},
        {"\x80\x9b\x9f", "\\200\\233\\237"},
        // Printable ASCII, and the bytes from 0xA0 (CP437 letters, UTF-8), stay as they are.
        {" ~\\", " ~\\"},
        {"\xa0\xff caf\xc3\xa9", "\xa0\xff caf\xc3\xa9"},
        {"\t\n\r", "\\011\\012\\015"},
    };
    for (const auto& [raw, shown] : cases) {
        EXPECT_EQ(files::printable(raw), shown) << shown;
        EXPECT_EQ(files::printable(shown), shown) << "escaped twice: " << shown;
    }
}

}  // namespace
