// Monster names and texts holding ESC, BEL, C1 bytes and an OSC sequence: both editors show
// them as characters in their cells, and the bytes the terminal received hold no control byte
// but the terminal code's own CSI sequences, and show those cells as characters.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "kit/console.h"
#include "util/monster_files.h"
#include "util/scripted_screen.h"
#include "util/sent_screen.h"
#include "util/temp_dir.h"
#include "util/terminal_output.h"

namespace {

// An OSC that would set the window title, ended by BEL, then C1 CSI and NEL, and a CSI.
constexpr char name_bytes[] =
    "\x1b]0;pwned\x07\x9b"
    "2J\x85\x9d\x90\x1b[H";
// A clear, BEL, an OSC 52 that would set the clipboard, C1 CSI, CR LF, BS, DEL and NUL.
constexpr char text_bytes[] =
    "\x1b[2J\x07\x1b]52;c;eA==\x07\x9b"
    "31m\r\n\b\x7f\x00";
const std::string hostile_name(name_bytes, sizeof name_bytes - 1);
const std::string hostile_text(text_bytes, sizeof text_bytes - 1);

class HostileText : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::Monster m = testutil::sample_monster(hostile_name, 1);
        m.attack_text_1 = m.kill_text = m.died_text = hostile_text;
        testutil::write_monsters(dir / "monster.dat", {m, testutil::sample_monster("Plain", 2)});
        testutil::write_monsters(dir / "emonster.dat", {m, testutil::sample_monster("Plain", 2)});
    }

    // Runs the editor on the keys through the terminal code in both charsets: the name is
    // drawn as it is, and what was sent is safe and shows it.
    template <typename Editor>
    void expect_safe(Editor editor, const std::string& keys, int name_row, int name_col) {
        for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
            const char* name = charset == kit::Charset::utf8 ? " utf8" : " cp437";
            const std::string sent = testutil::sent_to_terminal(editor, keys, charset);
            EXPECT_EQ(kit::screen.row_text(name_row).substr(name_col - 1, hostile_name.size()),
                      hostile_name)
                << keys << name;
            EXPECT_EQ(testutil::sent_shows_safely(sent, kit::screen, charset), "") << keys << name;
        }
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(HostileText, RulingListAndEditScreenShowItAsCharacters) {
    expect_safe(caretaker::ruling_monster_editor, "", 10, 31);
    EXPECT_EQ(kit::screen.row_text(11).substr(30, 5), "Plain");  // nothing moved
    expect_safe(caretaker::ruling_monster_editor, "\r", 10, 59);
    EXPECT_EQ(kit::screen.row_text(14).substr(12, hostile_text.size()), hostile_text);
    EXPECT_EQ(kit::screen.cell(14, 53).ch, 0xBA);
}

TEST_F(HostileText, EncounteredListAndRenameShowItAsCharacters) {
    expect_safe(caretaker::encountered_monsters_editor, "", 10, 33);
    expect_safe(caretaker::encountered_monsters_editor, "E", 21, 3);
}

// Renaming and adding keep the hostile bytes of the other fields as they are.
TEST_F(HostileText, IsWrittenBackByteForByte) {
    const std::string before = testutil::read_file(dir / "emonster.dat");
    EXPECT_FALSE(testutil::run_screen(caretaker::encountered_monsters_editor, "ENew name\r"));
    std::string expected = before;
    expected.replace(0, 20, "New name            ");
    EXPECT_EQ(testutil::read_file(dir / "emonster.dat"), expected);
}

}  // namespace
