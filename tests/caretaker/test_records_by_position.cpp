// Two records of one name (and two equal lines): every editor acts on the record under the
// highlight, by its position in the file. The files are built byte by byte from the record
// layouts (offsets of the character, monster and text-line records), and checked the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/messages/line_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "records/character_file.h"
#include "records/date.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

// A record of `size` bytes, zero numbers, with texts and numbers put at their offsets.
class Bytes {
  public:
    explicit Bytes(std::size_t size) : bytes_(size, '\0') {}
    Bytes& text(std::size_t offset, std::size_t width, const std::string& s) {
        bytes_.replace(offset, width, (s + std::string(width, ' ')).substr(0, width));
        return *this;
    }
    Bytes& number(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    operator std::string() const { return bytes_; }

  private:
    std::string bytes_;
};

// A 205-byte character: first name 0/25, Name 25/25, title 54/15, Gold on hand 69,
// Experience 73, Level 77, spare text 157/20; `id` also in the day stamp (185).
std::string character(const std::string& name, int id) {
    return Bytes(205)
        .text(0, 25, "first " + std::to_string(id))
        .text(25, 25, name)
        .text(54, 15, "")
        .number(69, 100 * id)
        .number(73, 1000 + id)
        .number(77, 1)
        .text(157, 20, "")
        .number(185, id);
}

// A 240-byte monster: name 0/20, Level 20, HitPts 24, StrRate 28, DefRate 32, the five
// texts at 36, 76, 116, 156 and 196 (40 each), and 4 unused bytes at 236.
std::string monster(const std::string& name, int id) {
    Bytes b(240);
    b.text(0, 20, name).number(20, 8).number(24, 100 + id).number(28, 20).number(32, 30);
    for (std::size_t offset : {36, 76, 116, 156, 196})
        b.text(offset, 40, "text " + std::to_string(id));
    return b.number(236, 0xFE0100 + id);
}

std::string with(std::string record, std::size_t offset, const std::string& bytes) {
    return record.replace(offset, bytes.size(), bytes);
}

std::string le32(std::uint32_t v) {
    return std::string(Bytes(4).number(0, v));
}

class RecordsByPosition : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::set_fixed_date("12-24-2026");
    }
    void TearDown() override {
        records::current_record = records::CurrentRecord();
        records::set_fixed_date(std::nullopt);
    }
    std::string file(const std::string& name) const { return testutil::read_file(dir / name); }
    void write(const std::string& name, const std::string& bytes) {
        testutil::write_file(dir / name, bytes);
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(RecordsByPosition, CharacterEditorsEditRenameAndRemoveTheHighlightedTwin) {
    const std::string bob1 = character("BOB", 1), ann = character("ANN", 2),
                      bob3 = character("BOB", 3);
    for (const caretaker::EditorSettings* settings :
         {&caretaker::players, &caretaker::sysop_bunch}) {
        const std::string name = settings->file_name;
        auto run = [&](const std::string& keys) {
            return testutil::run_screen([&] { caretaker::character_editor(*settings); }, keys);
        };
        // Experience (field 2) of the second BOB: bytes 410 + 73.
        write(name, bob1 + ann + bob3);
        EXPECT_FALSE(run("22\r2\r777\r"));
        EXPECT_EQ(file(name), bob1 + ann + with(bob3, 73, le32(777))) << name;
        // Its Name (field 1), to the name the first record holds or another.
        write(name, bob1 + ann + bob3);
        EXPECT_FALSE(run("22\r\rcarl\r"));
        EXPECT_EQ(file(name), bob1 + ann + with(bob3, 25, "CARL" + std::string(21, ' '))) << name;
        // The name another record holds is accepted.
        write(name, bob1 + ann + bob3);
        EXPECT_FALSE(run("2\r\rbob\rx"));  // 3 letters: asked again, then left
        EXPECT_FALSE(run("2\r\rBOB \r"));
        EXPECT_EQ(file(name), bob1 + with(ann, 25, "BOB " + std::string(21, ' ')) + bob3) << name;
        // Removal of the second BOB leaves the first.
        write(name, bob1 + ann + bob3);
        EXPECT_FALSE(run("22dy"));
        EXPECT_EQ(file(name), bob1 + ann) << name;
        write(name, bob1 + ann + bob3);
        EXPECT_FALSE(run("dy"));
        EXPECT_EQ(file(name), ann + bob3) << name;
    }
}

TEST_F(RecordsByPosition, RulingEditorChangesTheHighlightedTwin) {
    const std::string a = monster("Twin", 1), b = monster("Other", 2), c = monster("Twin", 3);
    auto run = [](const std::string& keys) {
        return testutil::run_screen(caretaker::ruling_monster_editor, keys);
    };
    // Level picker, Enter at once: Level 8 + 1 = 9 at bytes 480 + 20.
    write("monster.dat", a + b + c);
    EXPECT_FALSE(run("22\r\r2\r"));
    EXPECT_EQ(file("monster.dat"), a + b + with(c, 20, le32(9)));
    // A typed text (field 5, Att1TxT at 36).
    write("monster.dat", a + b + c);
    EXPECT_FALSE(run("22\r2222\rbites hard\r"));
    EXPECT_EQ(file("monster.dat"), a + b + with(c, 36, "bites hard" + std::string(30, ' ')));
}

TEST_F(RecordsByPosition, EncounteredEditorRenamesTheHighlightedTwin) {
    const std::string a = monster("Rat", 1), b = monster("Bat", 2), c = monster("Rat", 3);
    write("emonster.dat", a + b + c);
    EXPECT_FALSE(testutil::run_screen(caretaker::encountered_monsters_editor, "22\rBat\r"));
    EXPECT_EQ(file("emonster.dat"), a + b + with(c, 0, "Bat" + std::string(17, ' ')));
}

TEST_F(RecordsByPosition, LineEditorReplacesTheHighlightedOfTwoEqualLines) {
    const std::string same = "> the same line" + std::string(60, ' ');
    const std::string other = "> another line" + std::string(61, ' ');
    const std::string typed = "a replacement of twenty";
    for (int row : {1, 3}) {
        write("24.dat", same + other + same);  // the news of the 24th
        EXPECT_FALSE(testutil::run_screen(caretaker::messages::news_editor,
                                          std::string(row - 1, '2') + "\r" + typed + "\r"));
        const std::string replaced = "> " + typed + std::string(75 - 2 - typed.size(), ' ');
        EXPECT_EQ(file("24.dat"), row == 1 ? replaced + other + same : same + other + replaced);
    }
}

// An empty sysbunch.dat, and one whose last character was just removed: the list stays and
// Add writes the first character, with the starting values of a new character.
TEST_F(RecordsByPosition, EmptySysopsBunchGetsItsFirstCharacterThroughAdd) {
    const std::string robin = Bytes(205)
                                  .text(0, 25, "ROBIN")
                                  .text(25, 25, "ROBIN")
                                  .text(54, 15, "")
                                  .number(69, 1000)  // Gold on hand
                                  .number(73, 1)     // Experience
                                  .number(77, 1)     // Level
                                  .number(81, 1)     // Weapon
                                  .number(85, 17)    // strength rating, bonus, per level
                                  .number(89, 4)
                                  .number(93, 13)
                                  .number(97, 1)  // Armour
                                  .number(101, 12)
                                  .number(105, 3)
                                  .number(109, 9)
                                  .number(113, 17)  // Hit Points, bonus, per level
                                  .number(121, 17)
                                  .number(125, 17)  // Life Pts
                                  .number(129, 3)   // spell units
                                  .number(133, 1)   // spare number 1
                                  .number(145, 1)   // Black Onyx's
                                  .number(149, 2)   // Blue Diamond's
                                  .text(157, 20, "")
                                  .number(185, 24);  // the day stamp: 12-24-2026
    auto run = [](const std::string& keys) {
        return testutil::run_screen(caretaker::sysop_bunch_editor, keys);
    };
    for (bool removed_last : {false, true}) {
        write("sysbunch.dat", removed_last ? character("LAST ONE", 9) : "");
        EXPECT_FALSE(run(std::string(removed_last ? "dy" : "") + "Arobin\r"));
        EXPECT_EQ(file("sysbunch.dat"), robin);
        EXPECT_EQ(kit::screen.row_text(10).substr(9, 5), "ROBIN");
        EXPECT_EQ(kit::screen.row_text(24), std::string(80, ' '));
    }
}

}  // namespace
