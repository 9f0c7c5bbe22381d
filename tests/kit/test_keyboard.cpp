// The key decoder as one table: bytes as the terminal sends them (with the waits between
// them) and the keys that must come out. Each case is also fed one byte at a time, since
// a read can end anywhere inside a sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/keyboard.h"

namespace {

using kit::Charset;
using kit::KeyDecoder;

// Stands in the input for a short wait with no byte.
const std::string wait = "<wait>";

struct KeyCase {
    const char* what;
    Charset charset;
    std::vector<std::string> input;
    std::string keys;
};

std::string decode(const KeyCase& c, bool byte_by_byte) {
    KeyDecoder decoder(c.charset);
    std::string keys;
    for (const auto& part : c.input) {
        if (part == wait) {
            decoder.timeout(keys);
        } else if (byte_by_byte) {
            for (char b : part) decoder.feed(std::string(1, b), keys);
        } else {
            decoder.feed(part, keys);
        }
    }
    return keys;
}

const std::vector<KeyCase> key_cases = {
    {"plain letters and digits", Charset::utf8, {"aZ5"}, "aZ5"},
    {"CSI cursor keys", Charset::utf8, {"\x1b[A\x1b[B\x1b[C\x1b[D"}, "8264"},
    {"SS3 cursor keys", Charset::utf8, {"\x1bOA\x1bOB\x1bOC\x1bOD"}, "8264"},
    {"cursor key split across reads", Charset::utf8, {"\x1b", "[", "A"}, "8"},
    {"application keypad digits and Enter", Charset::utf8, {"\x1bOx\x1bOr\x1bOM"}, "82\r"},
    {"lone ESC once the wait passes", Charset::utf8, {"\x1b", wait}, "\x1b"},
    {"lone ESC waits for the wait", Charset::utf8, {"\x1b"}, ""},
    {"ESC then a key after the wait", Charset::utf8, {"\x1b", wait, "[A"}, "\x1b[A"},
    {"ESC ESC is one lone ESC, then another", Charset::utf8, {"\x1b\x1b", wait}, "\x1b\x1b"},
    {"ESC before an ordinary key", Charset::utf8, {"\x1bx"}, "\x1bx"},
    {"ESC before a cursor key",
     Charset::utf8,
     {"\x1b\x1b[A"},
     "\x1b"
     "8"},
    {"function keys swallowed", Charset::utf8, {"\x1bOP\x1b[15~\x1b[[A\x1b[[E"}, ""},
    {"Home, End, Insert, Delete, PgUp swallowed",
     Charset::utf8,
     {"\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[1~x"},
     "x"},
    {"CSI with parameters swallowed whole",
     Charset::utf8,
     {"\x1b[1;5A\x1b[1;2D\x1bO2P\x1b[<0;12;5M"},
     ""},
    {"long CSI split and swallowed", Charset::utf8, {"\x1b[1;2;3;4;5;6;7;8;9;10;11;", "12mz"}, "z"},
    {"a sequence cut by a control byte", Charset::utf8, {"\x1b[1\r"}, "\r"},
    {"unfinished sequence dropped at the wait", Charset::utf8, {"\x1b[1;", wait, "k"}, "k"},
    {"CR, LF, CR LF, CR NUL are one Enter each",
     Charset::utf8,
     {std::string("\rx\nx\r\nx\r\0x", 10)},
     "\rx\rx\rx\rx"},
    {"CR LF split across reads", Charset::utf8, {"\r", "\n"}, "\r"},
    {"CR CR is two Enters", Charset::utf8, {"\r\r\n"}, "\r\r"},
    {"LF LF is two Enters", Charset::utf8, {"\n\n"}, "\r\r"},
    {"Backspace either way", Charset::utf8, {"\b\x7f"}, "\b\x7f"},
    {"Ctrl keys and Tab", Charset::utf8, {"\x01\t"}, "\x01\t"},
    {"UTF-8 to CP437", Charset::utf8, {"\xc3\xa9\xe2\x95\x94\xc2\xa0"}, "\x82\xc9\xff"},
    {"UTF-8 split across reads", Charset::utf8, {"\xe2", "\x95", "\x94"}, "\xc9"},
    {"UTF-8 without a CP437 byte dropped",
     Charset::utf8,
     {"a\xe2\x82\xac"
      "b\xf0\x9f\x98\x80"},
     "ab"},
    {"UTF-8 glyph of a control byte dropped", Charset::utf8, {"\xe2\x99\xaa\xe2\x86\x90"}, ""},
    {"broken UTF-8 dropped",
     Charset::utf8,
     {"\xc3"
      "a\x80\xc0\xaf\xed\xa0\x80"
      "b"},
     "ab"},
    {"overlong UTF-8 dropped",
     Charset::utf8,
     {"\xe0\x80\xa0"
      "c"},
     "c"},
    {"CP437 bytes pass as they are", Charset::cp437, {"\x82\xc9\xff"}, "\x82\xc9\xff"},
    {"cursor keys in CP437 mode", Charset::cp437, {"\x1b[A\x1bOD"}, "84"},
};

TEST(KeyDecoder, TableOfSequences) {
    for (const auto& c : key_cases) {
        EXPECT_EQ(decode(c, false), c.keys) << c.what;
        EXPECT_EQ(decode(c, true), c.keys) << c.what << " (one byte at a time)";
    }
}

TEST(KeyDecoder, PendingOnlyInsideAnEscapeSequence) {
    KeyDecoder decoder(Charset::utf8);
    std::string keys;
    EXPECT_FALSE(decoder.pending());
    decoder.feed("\x1b[1", keys);
    EXPECT_TRUE(decoder.pending());
    decoder.feed("~", keys);
    EXPECT_FALSE(decoder.pending());
    decoder.feed("\r", keys);  // a following LF is still awaited, but no wait is needed
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(keys, "\r");
}

}  // namespace
