// The CP437 table against references of its own: iconv for 128 to 255, and for 1 to 31 and
// 127 the glyphs a code chart draws there (iconv maps those to control codes); the tests' own
// table, which the reference terminals decode with, against the same. And the charset setting.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include "kit/charset.h"
#include "util/cp437_reference.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

// The tables under test: the kit's, and the one the reference terminals use.
struct Table {
    const char* name;
    char32_t (*glyph)(unsigned char);
};
const Table tables[] = {{"kit", kit::cp437_to_unicode}, {"tests", testutil::cp437_glyph}};

// The code points of a UTF-8 text.
std::vector<char32_t> code_points(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto one = testutil::decode_utf8(text, at);
        if (!one) {
            ADD_FAILURE() << "malformed UTF-8 at " << at;
            break;
        }
        out.push_back(one->first);
        at += one->second;
    }
    return out;
}

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

TEST(Charset, HighHalfAsIconvDecodesIt) {
    if (!on_path("iconv")) SKIP_OR_FAIL_UNDER_CI("iconv (libc-bin) is not installed");
    testutil::TempDir dir;
    std::string high;
    for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
    testutil::write_file(dir / "high.bin", high);
    const testutil::RunResult r =
        testutil::run_program({"iconv", "-f", "CP437", "-t", "UTF-8", "high.bin"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<char32_t> expected = code_points(r.out);
    ASSERT_EQ(expected.size(), 128u);
    for (const Table& t : tables)
        for (int b = 128; b < 256; ++b)
            EXPECT_EQ(static_cast<unsigned>(t.glyph(static_cast<unsigned char>(b))),
                      static_cast<unsigned>(expected[b - 128]))
                << t.name << " table, byte " << b;
}

TEST(Charset, ControlBytesShowTheirGlyphs) {
    // Bytes 1 to 31, then 127.
    const std::vector<char32_t> low = code_points("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    ASSERT_EQ(low.size(), 31u);
    for (const Table& t : tables) {
        for (int b = 1; b < 32; ++b)
            EXPECT_EQ(static_cast<unsigned>(t.glyph(static_cast<unsigned char>(b))),
                      static_cast<unsigned>(low[b - 1]))
                << t.name << " table, byte " << b;
        EXPECT_EQ(t.glyph(127), U'\u2302') << t.name;  // the house
        EXPECT_EQ(t.glyph(0), U' ') << t.name;         // drawn as a blank
        for (int b = 32; b < 127; ++b)
            EXPECT_EQ(t.glyph(static_cast<unsigned char>(b)), static_cast<char32_t>(b)) << t.name;
    }
}

// Typed glyphs map back: every byte but 0 has a glyph of its own.
TEST(Charset, ReverseLookUpFindsEveryByte) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        const char32_t cp = kit::cp437_to_unicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(cp).second) << b;
        EXPECT_EQ(kit::unicode_to_cp437(cp), b) << b;
    }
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
