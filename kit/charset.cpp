// CP437 <-> Unicode, and the charset choice from the environment.
#include "kit/charset.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <array>
#include <cstdlib>

namespace kit {

namespace {

// Code points of CP437 bytes 0..31 (0 drawn as a blank), 127, and 128..255.
constexpr std::array<char16_t, 32> low_glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Byte 127 falls between the two tables, so it has its own constant.
constexpr char16_t glyph_127 = 0x2302;
// Indexed by the byte less 128: byte 0x80 takes the first entry, U+00C7.
constexpr std::array<char16_t, 128> high_glyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// The lengths must agree before the letters are compared, so neither "utf" nor "utf88" passes. The
// comparison is bounded by the view's size because a view need not end in a null byte.
std::optional<Charset> parse_charset(std::string_view name) {
    auto is = [&](const char* word) {
        return name.size() == std::char_traits<char>::length(word) &&
               strncasecmp(name.data(), word, name.size()) == 0;
    };
    if (is("utf8") || is("utf-8")) return Charset::utf8;
    if (is("cp437")) return Charset::cp437;
    return std::nullopt;
}

BadCharsetSetting::BadCharsetSetting(const std::string& value)
    : std::runtime_error("ORVANE_CHARSET is \"" + value + "\": set it to utf8 or cp437") {}

// A non-empty ORVANE_CHARSET decides alone, and an unknown word in it throws instead of falling
// back to the locale. An empty value counts as unset.
Charset charset_from_environment() {
    if (const char* value = std::getenv("ORVANE_CHARSET"); value && *value) {
        if (auto charset = parse_charset(value)) return *charset;
        throw BadCharsetSetting(value);
    }
    // Look at the user's locale without leaving the program in it.
    std::string previous = setlocale(LC_CTYPE, nullptr);
    // This stands when the user's locale cannot be set or its codeset is not UTF-8.
    Charset result = Charset::cp437;
    if (setlocale(LC_CTYPE, "")) {
        std::string_view codeset = nl_langinfo(CODESET);
        // The codeset is compared before the locale is put back, since its text may be overwritten
        // by a later setlocale.
        if (parse_charset(codeset) == Charset::utf8) result = Charset::utf8;
    }
    // The old name was copied into a string because the setlocale call in between may reuse the
    // storage it pointed to.
    setlocale(LC_CTYPE, previous.c_str());
    return result;
}

// Defined for all 256 bytes; 32 to 126 map to themselves, so 65 stays "A".
char32_t cp437_to_unicode(unsigned char b) {
    if (b < 32) return low_glyphs[b];
    if (b == 127) return glyph_127;
    if (b < 128) return b;
    return high_glyphs[b - 128];
}

// Code points below 128 pass through as the same byte, control codes included: U+0001 gives byte
// 1, and so does its glyph U+263A, found by the search.
std::optional<unsigned char> unicode_to_cp437(char32_t cp) {
    if (cp < 128) return static_cast<unsigned char>(cp);
    // Byte 0 is left out because it is drawn as a blank, and U+0020 has already returned as byte
    // 32.
    for (int b = 1; b < 256; ++b) {
        // These bytes equal their code points, which were answered above; 127 is still searched,
        // for U+2302.
        if (b >= 32 && b < 127) continue;
        if (cp437_to_unicode(static_cast<unsigned char>(b)) == cp)
            return static_cast<unsigned char>(b);
    }
    return std::nullopt;
}

// The lead byte tells the length and each following byte carries six bits. U+00E9 becomes C3 A9,
// and U+2592 becomes E2 96 92.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace kit
