// An independent CP437 table for the tests: the 256 glyphs written out as text, as a code
// chart shows them (0 as a blank; 1 to 31 and 127 as their pictures, not control codes), and
// a decoder of UTF-8 back to CP437 over it. The reference terminals decode with it, so they
// do not trust the table of the code under test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testutil {

// The code point shown for CP437 byte b.
char32_t cp437_glyph(unsigned char b);
// The CP437 byte shown as code point cp (ASCII as itself), or nothing.
std::optional<unsigned char> cp437_from_glyph(char32_t cp);
// The UTF-8 text of the glyphs of `cp437` bytes.
std::string cp437_as_utf8(std::string_view cp437);
// Decodes one UTF-8 sequence at `at`: its code point and length, or nothing when malformed.
std::optional<std::pair<char32_t, std::size_t>> decode_utf8(std::string_view text, std::size_t at);

}  // namespace testutil
