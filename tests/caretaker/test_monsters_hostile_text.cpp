// Monster names and texts holding ESC, BEL, C1 bytes and an OSC sequence: both editors show
// them as characters in their cells, and what goes to the terminal holds no control byte
// but the presenter's own CSI sequences.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "kit/charset.h"
#include "kit/console.h"
#include "kit/present.h"
#include "util/monster_files.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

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

// The faults in presenter output: any control byte outside a CSI sequence ending in H, m or
// J, and in UTF-8 any C1 code point.
std::vector<std::string> control_faults(const std::string& out, kit::Charset charset) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (b == 27) {
            std::size_t j = i + 1;
            if (j >= out.size() || out[j] != '[') {
                faults.push_back("ESC not starting CSI at " + std::to_string(i));
                continue;
            }
            for (++j; j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) ||
                                         out[j] == ';' || out[j] == '?');
                 ++j) {
            }
            if (j >= out.size() || std::string("HmJlh").find(out[j]) == std::string::npos)
                faults.push_back("CSI ending in " + std::string(1, out[j]));
            i = j;
        } else if (b < 32 || b == 127) {
            faults.push_back("control byte " + std::to_string(b));
        } else if (charset == kit::Charset::utf8 && b == 0xC2 && i + 1 < out.size() &&
                   static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(out[i + 1]) <= 0x9F) {
            faults.push_back("C1 code point at " + std::to_string(i));
        }
    }
    return faults;
}

class HostileText : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::Monster m = testutil::sample_monster(hostile_name, 1);
        m.attack_text_1 = m.kill_text = m.died_text = hostile_text;
        testutil::write_monsters(dir / "monster.dat", {m, testutil::sample_monster("Plain", 2)});
        testutil::write_monsters(dir / "emonster.dat", {m, testutil::sample_monster("Plain", 2)});
    }

    // The model drawn as it is, and as every charset sends it.
    void expect_safe(int name_row, int name_col) {
        for (std::size_t i = 0; i < hostile_name.size(); ++i)
            EXPECT_EQ(kit::screen.cell(name_row, name_col + static_cast<int>(i)).ch,
                      static_cast<unsigned char>(hostile_name[i]))
                << i;
        for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
            kit::Shown shown;
            const std::string out = kit::present(shown, kit::screen, charset);
            EXPECT_EQ(control_faults(out, charset), std::vector<std::string>{});
            EXPECT_EQ(out.find("\x1b]"), std::string::npos);
            EXPECT_EQ(out.find("\x1b[2J", out.find("\x1b[2J") + 1), std::string::npos)
                << "one clear only";
        }
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(HostileText, RulingListAndEditScreenShowItAsCharacters) {
    EXPECT_FALSE(testutil::run_screen(caretaker::ruling_monster_editor, ""));
    expect_safe(10, 31);
    EXPECT_EQ(kit::screen.row_text(11).substr(30, 5), "Plain");  // nothing moved
    EXPECT_FALSE(testutil::run_screen(caretaker::ruling_monster_editor, "\r"));
    expect_safe(10, 59);
    EXPECT_EQ(kit::screen.row_text(14).substr(12, hostile_text.size()), hostile_text);
    EXPECT_EQ(kit::screen.cell(14, 53).ch, 0xBA);
}

TEST_F(HostileText, EncounteredListAndRenameShowItAsCharacters) {
    EXPECT_FALSE(testutil::run_screen(caretaker::encountered_monsters_editor, ""));
    expect_safe(10, 33);
    EXPECT_FALSE(testutil::run_screen(caretaker::encountered_monsters_editor, "E"));
    expect_safe(21, 3);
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
