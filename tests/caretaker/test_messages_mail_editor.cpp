// The mail editor driven by scripts of keys: the list and its colours, the "8" wrap, the read
// view, the pack with its bar and "No Mail to Edit", checked on screen and in mail.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caretaker/messages/mail_editor.h"
#include "kit/console.h"
#include "records/mail.h"
#include "util/record_bytes.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class RecordingKeys : public kit::ScriptedKeys {
  public:
    using ScriptedKeys::ScriptedKeys;
    // The bar's length in cells and the percentage, each time long work asks to be shown.
    void present_if_due() override {
        int cells = 0;
        while (cells < 76 && kit::screen.cell(23, 3 + cells).bg == 4) ++cells;
        shown.push_back(std::to_string(cells) + kit::screen.row_text(23).substr(37, 5));
    }
    std::vector<std::string> shown;
};

// A mail record: To at 0, From at 25, six text lines of 75 from 50.
std::string mail(const std::string& to, const std::string& from, const std::string& text = "") {
    testutil::RecordBytes m(500);
    m.text(0, 25, to).text(25, 25, from);
    for (std::size_t i = 0; i < 6; ++i)
        m.text(50 + 75 * i, 75, text.empty() ? "" : text + " line " + std::to_string(i + 1));
    return m;
}

class MailEditor : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        kit::screen = kit::Screen{};
        kit::last_key.clear();
    }
    void TearDown() override { kit::set_key_source(nullptr); }

    bool run(const std::string& keys) {
        keys_ = std::make_unique<RecordingKeys>(keys);
        kit::set_key_source(keys_.get());
        try {
            caretaker::messages::mail_editor();
            return true;
        } catch (const kit::ScriptEnd&) {
            return false;
        }
    }
    void write_messages(int n) {
        std::string bytes;
        for (int i = 1; i <= n; ++i)
            bytes += mail("TO" + std::to_string(i), "FROM" + std::to_string(i));
        testutil::write_file(dir / "mail.dat", bytes);
    }
    // The list row on blue, and the message number it shows.
    static std::pair<int, int> highlight() {
        for (int k = 1; k <= 9; ++k)
            if (kit::screen.cell(9 + k, 4).bg == 1)
                return {k, std::stoi(kit::screen.row_text(9 + k).substr(71, 5))};
        return {0, 0};
    }
    static std::string row(int r, int col, int width) {
        return kit::screen.row_text(r).substr(static_cast<std::size_t>(col - 1),
                                              static_cast<std::size_t>(width));
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
    std::unique_ptr<RecordingKeys> keys_;
};

TEST_F(MailEditor, ListRowsInTheirColours) {
    testutil::write_file(dir / "mail.dat", mail("ALDRIC", "~5MIRELLE") + mail("GRUNDOK", "OSWIN") +
                                               mail("~3OS^1WIN", "~5MI~6RELLE"));
    EXPECT_FALSE(run(""));
    EXPECT_EQ(row(8, 26, 32), "    MAIL  EDITOR/MAINTENANCE    ");
    // A name's colour codes take no column: From» stands at 38 and " #" at 70 on every row.
    const std::string first = " To\xAF  ALDRIC" + std::string(19, ' ') + "    From\xAF  MIRELLE" +
                              std::string(18, ' ') + " # 1 ";
    EXPECT_EQ(row(10, 3, static_cast<int>(first.size())), first);
    const std::string third = " To\xAF  OSWIN" + std::string(20, ' ') + "    From\xAF  MIRELLE" +
                              std::string(18, ' ') + " # 3 " + std::string(4, ' ');
    EXPECT_EQ(row(12, 3, 76), third);
    for (int col = 34; col <= 37; ++col) EXPECT_EQ(kit::screen.cell(12, col).fg, 9) << col;
    EXPECT_EQ(kit::screen.cell(12, 9).fg, 3);
    EXPECT_EQ(kit::screen.cell(12, 11).fg, 11);
    EXPECT_EQ(kit::screen.cell(12, 38).fg, 2);  // "From»"
    EXPECT_EQ(kit::screen.cell(12, 47).fg, 6);
    EXPECT_EQ(kit::screen.cell(12, 69).fg, 13);
    EXPECT_EQ(kit::screen.cell(12, 71).fg, 13);  // "#"
    EXPECT_EQ(kit::screen.cell(12, 73).fg, 15);
    // The highlighted row is a blue bar from column 3 to 78.
    for (int col = 3; col <= 78; ++col) EXPECT_EQ(kit::screen.cell(10, col).bg, 1) << col;
    EXPECT_EQ(kit::screen.cell(10, 79).bg, 0);
    EXPECT_EQ(kit::screen.cell(11, 3).bg, 0);
    struct Colour {
        int row, col, fg, bg;
    };
    for (const Colour& c :
         {Colour{10, 3, 11, 1}, Colour{10, 4, 2, 1}, Colour{10, 9, 10, 1}, Colour{10, 34, 9, 1},
          Colour{10, 38, 2, 1}, Colour{10, 45, 5, 1}, Colour{10, 69, 13, 1}, Colour{11, 71, 13, 0},
          Colour{10, 78, 15, 1}, Colour{11, 4, 2, 0}, Colour{11, 9, 10, 0}, Colour{11, 45, 10, 0},
          Colour{11, 73, 15, 0}}) {
        EXPECT_EQ(kit::screen.cell(c.row, c.col).fg, c.fg) << c.row << "," << c.col;
        EXPECT_EQ(kit::screen.cell(c.row, c.col).bg, c.bg) << c.row << "," << c.col;
    }
    EXPECT_EQ(row(23, 33, 12), " 3 Messages ");
    EXPECT_EQ(kit::screen.cell(23, 34).fg, 31);
    EXPECT_EQ(kit::screen.cell(23, 34).bg, 1);
    const std::string keys =
        "                  >>>ENTER     to Read  (P)ack Mail   (X) Main Menu         ";
    EXPECT_EQ(row(22, 1, static_cast<int>(keys.size())), keys);
    EXPECT_EQ(kit::screen.cell(22, 15).bg, 5);
    EXPECT_EQ(kit::screen.cell(22, 42).fg, 15);
    EXPECT_EQ(kit::screen.cell(22, 56).fg, 15);
    EXPECT_EQ(kit::screen.cell(22, 43).fg, 10);
    EXPECT_TRUE(run("x"));
}

TEST_F(MailEditor, EightWrapsToTheLastMessage) {
    write_messages(12);
    EXPECT_FALSE(run("8"));
    EXPECT_EQ(highlight(), (std::pair{9, 12}));
    EXPECT_EQ(row(10, 72, 3), " 4 ");
    EXPECT_FALSE(run("82"));
    EXPECT_EQ(highlight(), (std::pair{9, 12}));
    write_messages(3);
    EXPECT_FALSE(run("8"));
    EXPECT_EQ(highlight(), (std::pair{3, 3}));
    EXPECT_EQ(row(13, 3, 76), std::string(76, ' '));
}

TEST_F(MailEditor, ReadViewThenTheHighlightOnTheFirstVisibleRow) {
    std::string bytes;
    for (int i = 1; i <= 12; ++i)
        bytes +=
            mail("TO" + std::to_string(i), i == 7 ? "~4RED" : "FROM", "msg" + std::to_string(i));
    testutil::write_file(dir / "mail.dat", bytes);
    // Message 7 on list row 5 (top 3 after ten presses of "2" and four of "8").
    EXPECT_FALSE(run(std::string(10, '2') + "8888\r"));
    EXPECT_EQ(row(10, 3, 76), "  TO    :TO7" + std::string(64, ' '));
    EXPECT_EQ(row(11, 3, 76), "  FROM  :RED" + std::string(64, ' '));
    EXPECT_EQ(kit::screen.cell(11, 12).fg, 4);
    EXPECT_EQ(kit::screen.cell(10, 3).fg, 9);
    EXPECT_EQ(row(12, 3, 76), std::string(76, '\xCD'));
    EXPECT_EQ(row(13, 3, 12), "msg7 line 1 ");
    EXPECT_EQ(row(18, 3, 12), "msg7 line 6 ");
    EXPECT_EQ(kit::screen.cell(13, 3).fg, 7);
    EXPECT_EQ(row(21, 1, 57),
              "      "
              "    >>>ENTER     when finished reading this message");
    EXPECT_EQ(kit::screen.cell(21, 7).bg, 5);
    EXPECT_EQ(kit::screen.row, 24);
    EXPECT_EQ(kit::screen.col, 24);
    EXPECT_FALSE(run(std::string(10, '2') + "8888\r "));
    EXPECT_EQ(highlight(), (std::pair{1, 3}));
}

TEST_F(MailEditor, PackDropsBlankToAndShowsTheBar) {
    // Five messages, the 2nd and 4th with a blank To; one kept with a blank From.
    testutil::write_file(dir / "mail.dat", mail("A", "X") + mail("", "Y") + mail("C", "") +
                                               mail("", "Z") + mail("E", "W"));
    testutil::write_file(dir / "tmail.tmp", mail("OLD", "LEFTOVER"));
    EXPECT_FALSE(run("P"));
    EXPECT_EQ(testutil::read_file(dir / "mail.dat"),
              mail("A", "X") + mail("C", "") + mail("E", "W"));
    EXPECT_FALSE(fs::exists(dir / "tmail.tmp"));
    EXPECT_EQ(row(21, 31, 14), " Packing Mail ");
    EXPECT_EQ(kit::screen.cell(21, 31).bg, 1);
    EXPECT_EQ(row(21, 46, 6), " DONE ");
    EXPECT_EQ(kit::screen.cell(21, 47).fg, 31);
    EXPECT_EQ(row(23, 38, 6), " 100 %");
    for (int col = 3; col <= 78; ++col) EXPECT_EQ(kit::screen.cell(23, col).bg, 4) << col;
    // The bar after each message of the pass, 76 / 5 * (1 + i / 2) cells, then full at the
    // rename (the percentage, 15 on 4 at columns 38 to 42, counts with the bar).
    EXPECT_EQ(keys_->shown, (std::vector<std::string>{"22 29 %", "30 39 %", "40 49 %", "45 59 %",
                                                      "53 69 %", "76 99 %"}));
    // After a key: the list of the packed file.
    EXPECT_FALSE(run(" "));
    EXPECT_EQ(row(23, 33, 12), " 3 Messages ");
}

TEST_F(MailEditor, PackToAShorterFileKeepsTheListOnItsMessages) {
    // Message 12 highlighted on row 9 (messages 4 to 12 shown); the pack keeps 10 to 12.
    std::string bytes;
    for (int i = 1; i <= 12; ++i)
        bytes += mail(i <= 9 ? "" : "TO" + std::to_string(i), "FROM" + std::to_string(i));
    testutil::write_file(dir / "mail.dat", bytes);
    EXPECT_FALSE(run("8P "));
    EXPECT_EQ(row(23, 33, 12), " 3 Messages ");
    EXPECT_EQ(row(10, 3, 11), " To\xAF  TO10 ");
    EXPECT_EQ(row(12, 72, 3), " 3 ");
    for (int k = 4; k <= 9; ++k) EXPECT_EQ(row(9 + k, 3, 76), std::string(76, ' ')) << k;
    EXPECT_EQ(highlight(), (std::pair{3, 3}));
    // Enter reads the message highlighted, not one the pack removed.
    testutil::write_file(dir / "mail.dat", bytes);
    EXPECT_FALSE(run("8P \r"));
    EXPECT_EQ(row(10, 3, 15), "  TO    :TO12  ");
}

TEST_F(MailEditor, NoMailToEdit) {
    EXPECT_TRUE(run(" "));
    EXPECT_TRUE(fs::exists(dir / "mail.dat"));
    EXPECT_EQ(row(23, 1, 80), std::string(30, ' ') + "No Mail to Edit" + std::string(35, ' '));
    EXPECT_EQ(kit::screen.cell(23, 1).bg, 4);
    EXPECT_EQ(kit::screen.cell(23, 80).bg, 4);
    EXPECT_EQ(kit::screen.cell(23, 31).fg, 10);

    // A pack that leaves nothing: "No Mail to Edit" after the DONE key, then back.
    testutil::write_file(dir / "mail.dat", mail("", "A") + mail("", "B"));
    EXPECT_TRUE(run("P  "));
    EXPECT_EQ(testutil::read_file(dir / "mail.dat"), "");
    EXPECT_EQ(row(23, 31, 15), "No Mail to Edit");
}

}  // namespace
