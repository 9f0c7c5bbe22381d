// The key decoder as one table: bytes as the terminal sends them (with the waits between
// them) and the keys that must come out. Each case is also fed one byte at a time, since
// a read can end anywhere inside a sequence. The decoder's output is a byte stream in which
// NUL and a code n stand for the key 256 + n (and NUL NUL for a typed NUL).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/keyboard.h"
#include "kit/keys.h"
#include "util/scripted_screen.h"

namespace {

using kit::Charset;
using kit::KeyDecoder;
using Keys = std::vector<int>;

constexpr int up = 257, down = 258, left = 259, right = 260, home = 261, end = 262, insert = 263,
              del = 264, page_up = 265, page_down = 266;

// Each byte of text as a key.
Keys bytes(std::string_view text) {
    Keys keys;
    for (unsigned char c : text) keys.push_back(c);
    return keys;
}

// The keys in the decoder's byte stream.
Keys keys_in(const std::string& out) {
    Keys keys;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b != 0) {
            keys.push_back(b);
        } else if (i + 1 < out.size()) {
            const auto code = static_cast<unsigned char>(out[++i]);
            keys.push_back(code == 0 ? 0 : 256 + code);
        } else {
            keys.push_back(-1);  // a prefix with nothing after it
        }
    }
    return keys;
}

// Stands in the input for a short wait with no byte.
const std::string wait = "<wait>";

struct KeyCase {
    const char* what;
    Charset charset;
    std::vector<std::string> input;
    Keys keys;
};

Keys decode(const KeyCase& c, bool byte_by_byte) {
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
    return keys_in(keys);
}

const std::vector<KeyCase> key_cases = {
    {"plain letters and digits", Charset::utf8, {"aZ5"}, bytes("aZ5")},
    {"CSI cursor keys", Charset::utf8, {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {up, down, right, left}},
    {"SS3 cursor keys", Charset::utf8, {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {up, down, right, left}},
    {"cursor key split across reads", Charset::utf8, {"\x1b", "[", "A"}, {up}},
    {"Home in each form", Charset::utf8, {"\x1b[H\x1bOH\x1b[1~\x1b[7~"}, {home, home, home, home}},
    {"End in each form",
     Charset::utf8,
     {"\x1b[F\x1bOF\x1b[4~\x1b[8~\x1b[K"},
     {end, end, end, end, end}},
    {"Insert and Delete", Charset::utf8, {"\x1b[2~\x1b[@\x1b[3~"}, {insert, insert, del}},
    {"page keys, VT and ANSI-BBS forms",
     Charset::utf8,
     {"\x1b[5~\x1b[6~\x1b[V\x1b[U"},
     {page_up, page_down, page_up, page_down}},
    {"Delete split across reads", Charset::utf8, {"\x1b[", "3", "~x"}, {del, 'x'}},
    {"application keypad digits and Enter",
     Charset::utf8,
     {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy\x1bOM"},
     bytes("0123456789\r")},
    {"application keypad point and operators",
     Charset::utf8,
     {"\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo"},
     bytes(".+-*/")},
    {"keypad point split across reads", Charset::utf8, {"2\x1b", "O", "n5"}, bytes("2.5")},
    {"lone ESC once the wait passes", Charset::utf8, {"\x1b", wait}, {27}},
    {"lone ESC waits for the wait", Charset::utf8, {"\x1b"}, {}},
    {"ESC then a key after the wait", Charset::utf8, {"\x1b", wait, "[A"}, bytes("\x1b[A")},
    {"ESC ESC is one lone ESC, then another", Charset::utf8, {"\x1b\x1b", wait}, {27, 27}},
    {"ESC before an ordinary key", Charset::utf8, {"\x1bx"}, {27, 'x'}},
    {"ESC before a cursor key", Charset::utf8, {"\x1b\x1b[A"}, {27, up}},
    {"function keys swallowed", Charset::utf8, {"\x1bOP\x1b[15~\x1b[[A\x1b[[E\x1b[24~"}, {}},
    {"CSI with parameters swallowed whole, modified cursor keys too",
     Charset::utf8,
     {"\x1b[1;5A\x1b[1;2D\x1bO2P\x1b[<0;12;5M\x1b[3;5~"},
     {}},
    {"unknown keys swallowed", Charset::utf8, {"\x1b[E\x1b[G\x1bOl\x1b[Z"}, {}},
    {"long CSI split and swallowed",
     Charset::utf8,
     {"\x1b[1;2;3;4;5;6;7;8;9;10;11;", "12mz"},
     {'z'}},
    {"a sequence cut by a control byte", Charset::utf8, {"\x1b[1\r"}, {13}},
    {"unfinished sequence dropped at the wait", Charset::utf8, {"\x1b[1;", wait, "k"}, {'k'}},
    {"CR, LF, CR LF, CR NUL are one Enter each",
     Charset::utf8,
     {std::string("\rx\nx\r\nx\r\0x", 10)},
     bytes("\rx\rx\rx\rx")},
    {"a NUL of its own is a key, not a prefix",
     Charset::utf8,
     {std::string("a\0\0b", 4)},
     {'a', 0, 0, 'b'}},
    {"CR LF split across reads", Charset::utf8, {"\r", "\n"}, {13}},
    {"CR CR is two Enters", Charset::utf8, {"\r\r\n"}, {13, 13}},
    {"LF LF is two Enters", Charset::utf8, {"\n\n"}, {13, 13}},
    {"Backspace either way", Charset::utf8, {"\b\x7f"}, {8, 127}},
    {"Ctrl keys and Tab", Charset::utf8, {"\x01\t"}, {1, 9}},
    {"UTF-8 to CP437", Charset::utf8, {"\xc3\xa9\xe2\x95\x94\xc2\xa0"}, {0x82, 0xc9, 0xff}},
    {"UTF-8 split across reads", Charset::utf8, {"\xe2", "\x95", "\x94"}, {0xc9}},
    {"UTF-8 without a CP437 byte dropped",
     Charset::utf8,
     {"a\xe2\x82\xac"
      "b\xf0\x9f\x98\x80"},
     bytes("ab")},
    {"UTF-8 glyph of a control byte dropped", Charset::utf8, {"\xe2\x99\xaa\xe2\x86\x90"}, {}},
    {"broken UTF-8 dropped",
     Charset::utf8,
     {"\xc3"
      "a\x80\xc0\xaf\xed\xa0\x80"
      "b"},
     bytes("ab")},
    {"overlong UTF-8 dropped",
     Charset::utf8,
     {"\xe0\x80\xa0"
      "c"},
     {'c'}},
    {"CP437 bytes pass as they are", Charset::cp437, {"\x82\xc9\xff"}, {0x82, 0xc9, 0xff}},
    {"cursor and page keys in CP437 mode",
     Charset::cp437,
     {"\x1b[A\x1bOD\x1b[6~\x1b[H"},
     {up, left, page_down, home}},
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
    decoder.feed("5~", keys);  // F5, swallowed
    EXPECT_FALSE(decoder.pending());
    decoder.feed("\r", keys);  // a following LF is still awaited, but no wait is needed
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(keys, "\r");
}

// Through a key source the byte form comes back as whole keys.
TEST(KeyDecoder, KeysReadBackWholeFromTheByteStream) {
    kit::ScriptedKeys source(testutil::typed(std::string("\x1b[5~a\0\x1b[D", 9)));
    EXPECT_EQ(kit::read_key(source), page_up);
    EXPECT_EQ(kit::read_key(source), 'a');
    EXPECT_EQ(kit::read_key(source), 0);
    EXPECT_EQ(kit::read_key(source), left);
    EXPECT_THROW(kit::read_key(source), kit::ScriptEnd);
}

}  // namespace
