// The CP437 table and the charset setting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "kit/charset.h"

namespace {

TEST(Charset, TableIsOneToOneWithTheGlyphsOfControlBytes) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        char32_t cp = kit::cp437_to_unicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(cp >= 0xA0 || (cp >= 0x20 && cp < 0x7F)) << b << " is a control code";
        EXPECT_TRUE(seen.insert(cp).second) << b;
        EXPECT_EQ(kit::unicode_to_cp437(cp), b) << b;
    }
    EXPECT_EQ(kit::cp437_to_unicode(0), U' ');
    EXPECT_EQ(kit::cp437_to_unicode(1), U'\u263A');
    EXPECT_EQ(kit::cp437_to_unicode(127), U'\u2302');
    EXPECT_EQ(kit::cp437_to_unicode(0xCD), U'\u2550');
    EXPECT_EQ(kit::unicode_to_cp437(U'\u20AC'), std::nullopt);
}

TEST(Charset, Utf8Encoding) {
    std::string out;
    for (char32_t cp : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) kit::append_utf8(out, cp);
    EXPECT_EQ(out, "A\xc3\xa9\xe2\x95\x94\xf0\x9f\x98\x80");
}

TEST(Charset, SettingBeatsTheLocale) {
    struct Case {
        const char* setting;
        const char* locale;
        kit::Charset expected;
    };
    const Case cases[] = {
        {"utf8", "C", kit::Charset::utf8},        {"cp437", "C.UTF-8", kit::Charset::cp437},
        {nullptr, "C.UTF-8", kit::Charset::utf8}, {nullptr, "C", kit::Charset::cp437},
        {"", "C.UTF-8", kit::Charset::utf8},  // empty: as if unset
    };
    for (const auto& c : cases) {
        if (c.setting) {
            setenv("ORVANE_CHARSET", c.setting, 1);
        } else {
            unsetenv("ORVANE_CHARSET");
        }
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(kit::charset_from_environment(), c.expected)
            << (c.setting ? c.setting : "(none)") << " " << c.locale;
    }
    // A misspelt setting is refused, not passed over for the locale.
    for (const char* wrong : {"ibm437", "latin1", "utf16"}) {
        setenv("ORVANE_CHARSET", wrong, 1);
        try {
            kit::charset_from_environment();
            ADD_FAILURE() << wrong << " taken";
        } catch (const kit::BadCharsetSetting& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ORVANE_CHARSET is \"" + std::string(wrong) + "\": set it to utf8 or cp437");
        }
    }
    unsetenv("ORVANE_CHARSET");
    unsetenv("LC_ALL");
}

}  // namespace
