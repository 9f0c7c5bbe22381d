/*
 * Turns a chart written as UTF-8 text into a table of 256 code points, then answers lookups both
 * ways from it. The table is built on first use by the same decode_utf8 that callers get, so the
 * position of a glyph in the chart is its byte value. Encoding back to UTF-8 goes through the
 * table too.
 */
#include "util/cp437_reference.h"

#include <array>

namespace testutil {

namespace {

// Sixteen glyphs a row, bytes 0x00 to 0xFF; byte 0 is drawn as a blank.
constexpr std::string_view chart =
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅ"
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩"
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

std::array<char32_t, 256> make_table() {
    std::array<char32_t, 256> table{};
    std::size_t at = 0;
    for (char32_t& cp : table) {
        const auto one = decode_utf8(chart, at);
        // A glyph that does not decode becomes U+FFFD and uses up one byte, so the loop still
        // fills every entry.
        cp = one ? one->first : 0xFFFD;
        at += one ? one->second : 1;
    }
    return table;
}

const std::array<char32_t, 256>& table() {
    static const std::array<char32_t, 256> t = make_table();
    return t;
}

}  // namespace

std::optional<std::pair<char32_t, std::size_t>> decode_utf8(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) return std::pair<char32_t, std::size_t>{b, 1};
    // C0 and C1 are refused as lead bytes because they could only spell ASCII in two bytes.
    const std::size_t n = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || at + n > text.size()) return std::nullopt;
    char32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        // Six bits come from each further byte: C3 A9 starts as 3, then 3 << 6 | 0x29 gives 0xE9.
        cp = cp << 6 | (c & 0x3F);
    }
    return std::pair<char32_t, std::size_t>{cp, n};
}

char32_t cp437_glyph(unsigned char b) {
    return table()[b];
}

std::optional<unsigned char> cp437_from_glyph(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    // Byte 0 is left out because it shares its blank with 0x20, which the ASCII case has already
    // answered.
    for (int b = 1; b < 256; ++b)
        if (table()[static_cast<std::size_t>(b)] == cp) return static_cast<unsigned char>(b);
    return std::nullopt;
}

std::string cp437_as_utf8(std::string_view cp437) {
    std::string out;
    for (unsigned char b : cp437) {
        const char32_t cp = cp437_glyph(b);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are enough, as no table entry exceeds 0xFFFF: byte 0xDB is U+2588,
            // written E2 96 88.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace testutil
