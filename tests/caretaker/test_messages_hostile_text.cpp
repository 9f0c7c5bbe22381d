// Lines and mail holding ESC, BEL, C1 bytes and an OSC sequence: the editors draw them as
// cells, and what the terminal receives holds no control byte but the presenter's own
// cursor and colour sequences.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "kit/console.h"
#include "kit/present.h"
#include "records/date.h"
#include "records/mail.h"
#include "util/temp_dir.h"

namespace {

const std::string hostile =
    "> \x1B]0;owned\x07 \x1B[2J\x1B[31m red \x9B"
    "31m \x9D"
    "0;x\x9C bell\x07 del\x7F end";

// The first byte that is a control byte outside the presenter's ESC [ parameters letter
// sequences, or -1. In UTF-8 output each character is decoded, and C1 code points count too.
long first_control(const std::string& out, kit::Charset charset) {
    auto at = [&](std::size_t i) {
        return i < out.size() ? static_cast<unsigned char>(out[i]) : 0;
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char b = at(i);
        if (b == 0x1B) {
            std::size_t j = i + 1;
            if (at(j) != '[') return static_cast<long>(i);
            while (std::isdigit(at(++j)) || at(j) == ';' || at(j) == '?') {
            }
            if (!std::isalpha(at(j))) return static_cast<long>(i);
            i = j;
        } else if (b < 0x20 || b == 0x7F) {
            return static_cast<long>(i);
        } else if (charset == kit::Charset::utf8 && b >= 0x80) {
            const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
            if (length == 0) return static_cast<long>(i);  // a stray continuation byte
            char32_t cp = b & (0x7F >> length);
            for (int k = 1; k < length; ++k) cp = cp << 6 | (at(i + k) & 0x3F);
            if (cp >= 0x80 && cp <= 0x9F) return static_cast<long>(i);
            i += length - 1;
        }
    }
    return -1;
}

TEST(HostileTextCheck, FindsWhatATerminalWouldObey) {
    EXPECT_EQ(first_control("ab\x1B[1;2Hcd\x1B[0;31m", kit::Charset::utf8), -1);
    EXPECT_EQ(first_control("ab\x1B]0;x", kit::Charset::utf8), 2);
    EXPECT_EQ(first_control("a\x07", kit::Charset::cp437), 1);
    EXPECT_EQ(first_control("a\xC2\x9B", kit::Charset::utf8), 1);
    EXPECT_EQ(first_control("a\x9B", kit::Charset::utf8), 1);
    EXPECT_EQ(first_control("a\xE2\x86\x90", kit::Charset::utf8), -1);  // the glyph for ESC
}

class HostileText : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::set_fixed_date("12-07-2026");
        kit::screen = kit::Screen{};
    }
    void TearDown() override {
        kit::set_key_source(nullptr);
        records::set_fixed_date(std::nullopt);
    }
    template <typename Editor>
    void run(Editor editor, const std::string& keys) {
        kit::ScriptedKeys script(keys);
        kit::set_key_source(&script);
        EXPECT_THROW(editor(), kit::ScriptEnd);
    }
    void expect_harmless(const char* what) {
        for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
            kit::Shown shown;
            const std::string out = kit::present(shown, kit::screen, charset);
            EXPECT_EQ(first_control(out, charset), -1)
                << what << (charset == kit::Charset::utf8 ? " utf8" : " cp437");
        }
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(HostileText, LineListAndEditViewSendNoControlBytes) {
    testutil::write_file(dir / "07.dat", (hostile + std::string(75, ' ')).substr(0, 75) +
                                             ("-" + hostile + std::string(75, ' ')).substr(0, 75));
    run(caretaker::messages::news_editor, "");
    EXPECT_EQ(kit::screen.cell(10, 5).ch, 0x1B);  // drawn as a cell, not obeyed
    expect_harmless("list");
    run(caretaker::messages::news_editor, "2\r");
    expect_harmless("edit view");
}

TEST_F(HostileText, MailListAndReadViewSendNoControlBytes) {
    records::Mail m;
    m.to = "\x1B]0;x\x07";
    m.from =
        "\x9B"
        "2J\x1B[5n";
    for (auto& line : m.lines) line = hostile;
    testutil::write_file(dir / "mail.dat", m.encode());
    run(caretaker::messages::mail_editor, "");
    expect_harmless("mail list");
    run(caretaker::messages::mail_editor, "\r");
    expect_harmless("read view");
}

}  // namespace
