// Lines and mail holding ESC, BEL, C1 bytes and an OSC sequence: the editors draw them as
// cells, and what the terminal receives holds no control byte but the presenter's own
// cursor and colour sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "kit/console.h"
#include "kit/present.h"
#include "records/date.h"
#include "records/mail.h"
#include "util/control_bytes.h"
#include "util/record_layouts.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

const std::string hostile =
    "> \x1B]0;owned\x07 \x1B[2J\x1B[31m red \x9B"
    "31m \x9D"
    "0;x\x9C bell\x07 del\x7F end";

class MessagesHostileText : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::set_fixed_date("12-07-2026");
    }
    void TearDown() override { records::set_fixed_date(std::nullopt); }
    void expect_harmless(const char* what) {
        for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
            kit::Shown shown;
            const std::string out = kit::present(shown, kit::screen, charset);
            EXPECT_EQ(testutil::first_stray_control(out, charset == kit::Charset::utf8), "")
                << what << (charset == kit::Charset::utf8 ? " utf8" : " cp437");
        }
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(MessagesHostileText, LineListAndEditViewSendNoControlBytes) {
    testutil::write_file(dir / "07.dat", (hostile + std::string(75, ' ')).substr(0, 75) +
                                             ("-" + hostile + std::string(75, ' ')).substr(0, 75));
    EXPECT_FALSE(testutil::run_screen(caretaker::messages::news_editor, ""));
    EXPECT_EQ(kit::screen.cell(10, 5).ch, 0x1B);  // drawn as a cell, not obeyed
    expect_harmless("list");
    EXPECT_FALSE(testutil::run_screen(caretaker::messages::news_editor, "2\r"));
    expect_harmless("edit view");
}

TEST_F(MessagesHostileText, MailListAndReadViewSendNoControlBytes) {
    records::Mail m;
    m.to = "\x1B]0;x\x07";
    m.from =
        "\x9B"
        "2J\x1B[5n";
    for (auto& line : m.lines) line = hostile;
    testutil::write_file(dir / "mail.dat", testutil::mail_bytes(m));
    EXPECT_FALSE(testutil::run_screen(caretaker::messages::mail_editor, ""));
    expect_harmless("mail list");
    EXPECT_FALSE(testutil::run_screen(caretaker::messages::mail_editor, "\r"));
    expect_harmless("read view");
}

}  // namespace
