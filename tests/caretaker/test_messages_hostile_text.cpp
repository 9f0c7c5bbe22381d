// Lines and mail holding ESC, BEL, C1 bytes and an OSC sequence: the editors draw them as
// cells, and the bytes the terminal received hold no control byte but the terminal code's
// own cursor and colour sequences, and show those cells as characters.
#include <gtest/gtest.h>

#include <string>

#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "kit/console.h"
#include "records/date.h"
#include "records/mail.h"
#include "util/control_bytes.h"
#include "util/record_layouts.h"
#include "util/sent_screen.h"
#include "util/temp_dir.h"
#include "util/terminal_output.h"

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

    // Runs the editor on the keys through the terminal code in both charsets and checks what
    // was sent; the model it leaves is checked by the caller.
    template <typename Editor>
    void expect_sent_safely(Editor editor, const std::string& keys, const char* what) {
        for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
            const std::string sent = testutil::sent_to_terminal(editor, keys, charset);
            EXPECT_EQ(testutil::sent_shows_safely(sent, kit::screen, charset), "")
                << what << (charset == kit::Charset::utf8 ? " utf8" : " cp437");
        }
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(MessagesHostileText, LineListAndEditViewSendNoControlBytes) {
    const std::string first = (hostile + std::string(75, ' ')).substr(0, 75);
    testutil::write_file(dir / "07.dat",
                         first + ("-" + hostile + std::string(75, ' ')).substr(0, 75));
    expect_sent_safely(caretaker::messages::news_editor, "", "list");
    EXPECT_EQ(kit::screen.row_text(10).substr(2, 75), first);  // drawn as cells, not obeyed
    expect_sent_safely(caretaker::messages::news_editor, "2\r", "edit view");
    EXPECT_EQ(kit::screen.row_text(21).substr(2, hostile.size() + 1), "-" + hostile);
}

TEST_F(MessagesHostileText, MailListAndReadViewSendNoControlBytes) {
    records::Mail m;
    m.to = "\x1B]0;x\x07";
    m.from =
        "\x9B"
        "2J\x1B[5n";
    for (auto& line : m.lines) line = hostile;
    testutil::write_file(dir / "mail.dat", testutil::mail_bytes(m));
    expect_sent_safely(caretaker::messages::mail_editor, "", "mail list");
    bool to_shown = false;
    for (int row = 1; row <= 25; ++row)
        to_shown |= kit::screen.row_text(row).find(m.to) != std::string::npos;
    EXPECT_TRUE(to_shown);
    expect_sent_safely(caretaker::messages::mail_editor, "\r", "read view");
    bool line_shown = false;
    for (int row = 1; row <= 25; ++row)
        line_shown |= kit::screen.row_text(row).find(hostile.substr(0, 20)) != std::string::npos;
    EXPECT_TRUE(line_shown);
}

}  // namespace
