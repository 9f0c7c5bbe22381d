// The character set the terminal speaks: UTF-8 (each CP437 byte drawn as its Unicode glyph)
// or raw CP437 bytes. Our own table maps all 256 bytes, the glyphs of 1..31 and 127
// included (0 is drawn as a blank); the reverse look-up turns typed code points into bytes.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kit {

enum class Charset { utf8, cp437 };

// "utf8" or "cp437" (case ignored; "utf-8" too); nothing for any other text.
std::optional<Charset> parse_charset(std::string_view name);
// ORVANE_CHARSET that names no charset; what() says so, naming the variable and its values.
class BadCharsetSetting : public std::runtime_error {
  public:
    explicit BadCharsetSetting(const std::string& value);
};

// ORVANE_CHARSET when it is set (an empty value counts as unset), else utf8 when the
// locale's codeset is UTF-8, else cp437. Leaves the program's own locale as it was. Throws
// BadCharsetSetting for any other value: a misspelt setting must not pass unnoticed.
Charset charset_from_environment();

// The Unicode code point that shows CP437 byte b.
char32_t cp437_to_unicode(unsigned char b);
// The CP437 byte whose glyph is code point cp (ASCII maps to itself), or nothing.
std::optional<unsigned char> unicode_to_cp437(char32_t cp);
// Appends the UTF-8 encoding of code point cp.
void append_utf8(std::string& out, char32_t cp);

}  // namespace kit
