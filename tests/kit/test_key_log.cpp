// How the debug log shows a key of the key stream: a CP437 byte as it is (the log escapes the
// control bytes), a key sent as several bytes by its name. The stream's form is kit/keys.h's:
// the prefix byte 0, then the key's number less 256 (up is 257), and a typed NUL as 0 0.
#include <gtest/gtest.h>

#include <string>

#include "kit/key_log.h"

namespace {

TEST(KeyShown, NamesEachKeySentAsSeveralBytesAndLeavesBytesAsTheyAre) {
    const std::pair<std::string, std::string> cases[] = {
        {"a", "a"},
        {"\x1b", "\x1b"},
        {"\r", "\r"},
        {"\xe9", "\xe9"},
        {std::string("\0\0", 2), std::string("\0", 1)},
        {std::string("\0\x01", 2), "<up>"},
        {std::string("\0\x02", 2), "<down>"},
        {std::string("\0\x03", 2), "<left>"},
        {std::string("\0\x04", 2), "<right>"},
        {std::string("\0\x05", 2), "<home>"},
        {std::string("\0\x06", 2), "<end>"},
        {std::string("\0\x07", 2), "<insert>"},
        {std::string("\0\x08", 2), "<delete>"},
        {std::string("\0\x09", 2), "<page-up>"},
        {std::string("\0\x0a", 2), "<page-down>"},
        {std::string("\0\x0b", 2), "<key 267>"},  // none of ours: its number
    };
    for (const auto& [key, shown] : cases) EXPECT_EQ(kit::key_shown(key), shown) << shown;
}

}  // namespace
