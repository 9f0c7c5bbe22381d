// Two records of one name (and two equal lines): every editor acts on the record under the
// highlight, by its position in the file. The files are built byte by byte from the record
// layouts (offsets of the character, monster and text-line records), and checked the same way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/messages/line_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "kit/console.h"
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

// Keys from a script; before the key at `at` (from 0) is handed out, `elsewhere` runs in
// another process (a fork of this one), to its end.
class KeysWithAnotherProcess : public kit::KeySource {
  public:
    KeysWithAnotherProcess(std::string keys, std::size_t at, std::function<void()> elsewhere)
        : keys_(std::move(keys)), at_(at), elsewhere_(std::move(elsewhere)) {}
    unsigned char next_key() override {
        if (pos_ == at_) {
            const pid_t child = fork();
            if (child == 0) {
                elsewhere_();
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        if (pos_ >= keys_.size()) throw kit::ScriptEnd();
        return static_cast<unsigned char>(keys_[pos_++]);
    }

  private:
    std::string keys_;
    std::size_t at_, pos_ = 0;
    std::function<void()> elsewhere_;
};

// Another caretaker removes MIRELLE while this one has TILLY (record 4) on its edit screen:
// the gold goes into TILLY's record, now number 3, and OSWIN HALLOWAY stays.
TEST_F(RecordsByPosition, EditAfterARemovalElsewhereGoesToTheSameCharacter) {
    const std::string aldric = character("ALDRIC", 1), mirelle = character("MIRELLE", 2),
                      oswin = character("OSWIN HALLOWAY", 3), tilly = character("TILLY", 4);
    write("player.dat", aldric + mirelle + oswin + tilly);
    KeysWithAnotherProcess keys("222\r22222\r5000\r", 4,
                                [] { records::remove_by_name("player.dat", "MIRELLE"); });
    kit::set_key_source(&keys);
    EXPECT_THROW(caretaker::player_editor(), kit::ScriptEnd);
    kit::set_key_source(nullptr);
    EXPECT_EQ(file("player.dat"), aldric + oswin + with(tilly, 69, le32(5000)));
}

// A record changed elsewhere (by another caretaker) before this editor writes: nothing is
// written, the notice stands on row 23 until a key, and the editor is back on its list.
TEST_F(RecordsByPosition, ARecordChangedElsewhereIsNotOverwritten) {
    const std::string one = character("ALDRIC", 1), two = character("TILLY", 2);
    const std::string first = monster("Rat", 1), second = monster("Bat", 2);
    const std::string line1 = "> first line" + std::string(63, ' ');
    const std::string line2 = "> second line" + std::string(62, ' ');
    const std::string typed = "a replacement of twenty";
    struct Case {
        const char* what;
        std::function<void()> editor;
        const char* file;
        std::string before, elsewhere;  // the file, and the file another program leaves
        std::string keys;
        std::size_t at;  // the key before which the other program runs
    } cases[] = {
        {"player edit", caretaker::player_editor, "player.dat", one + two,
         one + with(two, 69, le32(7)), "2\r22222\r5000\r", 2},
        {"player removal", caretaker::player_editor, "player.dat", one + two,
         one + with(two, 69, le32(7)), "2dy", 2},
        {"Sysop's Bunch edit", caretaker::sysop_bunch_editor, "sysbunch.dat", one + two,
         one + with(two, 25, "TILLY TOO"), "2\r\rMAUD\r", 2},
        {"ruling edit", caretaker::ruling_monster_editor, "monster.dat", first + second,
         first + with(second, 24, le32(999)), "2\r\r\r", 2},
        {"encountered rename", caretaker::encountered_monsters_editor, "emonster.dat",
         first + second, first + with(second, 24, le32(999)), "2\rGhoul\r", 2},
        {"news replace", caretaker::messages::news_editor, "24.dat", line1 + line2,
         line1 + "> changed" + std::string(66, ' '), "2\r" + typed + "\r", 2},
    };
    for (const Case& c : cases) {
        for (bool key_after : {false, true}) {
            write(c.file, c.before);
            const std::string name = c.file, after = c.elsewhere;
            KeysWithAnotherProcess keys(c.keys + (key_after ? "z" : ""), c.at,
                                        [&] { testutil::write_file(dir / name, after); });
            kit::screen = kit::Screen{};
            kit::set_key_source(&keys);
            EXPECT_THROW(c.editor(), kit::ScriptEnd) << c.what;
            kit::set_key_source(nullptr);
            records::current_record = records::CurrentRecord();
            EXPECT_EQ(file(c.file), c.elsewhere) << c.what;
            const std::string row23 = kit::screen.row_text(23);
            if (!key_after) {
                EXPECT_EQ(row23.substr(2, 56),
                          " This record was changed elsewhere: nothing was written ")
                    << c.what;
                EXPECT_EQ(kit::screen.cell(23, 3).fg, 15) << c.what;
                EXPECT_EQ(kit::screen.cell(23, 3).bg, 4) << c.what;
            } else {
                // Back on the list: the red list frame, the notice gone.
                EXPECT_EQ(row23.find("changed elsewhere"), std::string::npos) << c.what;
                EXPECT_EQ(kit::screen.cell(9, 21).ch, 0xCA) << c.what;  // the list frame's tee
                // Not an edit frame: those have a corner at column 50 or 53.
                EXPECT_EQ(kit::screen.cell(9, 50).ch, 0xCD) << c.what;
                EXPECT_EQ(kit::screen.cell(9, 53).ch, 0xCD) << c.what;
                EXPECT_EQ(kit::screen.cell(9, 21).fg, 4) << c.what;
            }
        }
    }
}

// Records 2 and 3 are twins (the same bytes). This caretaker opens record 2; another changes
// record 2 before this one writes: there is one record of those bytes where there were two,
// and which of them this one held cannot be told, so nothing is written (not even into record
// 3, which this one never opened) and the notice stands on row 23.
TEST_F(RecordsByPosition, ATwinChangedElsewhereIsNeitherEditedNorRemoved) {
    const std::string ann = character("ANN", 1), bob = character("BOB", 2);
    const std::string line1 = "> first line" + std::string(63, ' ');
    const std::string twin = "> the same line" + std::string(60, ' ');
    const std::string typed = "a replacement of twenty";
    struct Case {
        const char* what;
        std::function<void()> editor;
        const char* file;
        std::string before, elsewhere;
        std::string keys;
        std::size_t at;  // the key before which the other program runs
    } cases[] = {
        // Experience (field 2) of record 2.
        {"player edit", caretaker::player_editor, "player.dat", ann + bob + bob,
         ann + with(bob, 69, le32(7)) + bob, "2\r2\r777\r", 2},
        {"player removal", caretaker::player_editor, "player.dat", ann + bob + bob,
         ann + with(bob, 69, le32(7)) + bob, "2dy", 2},
        {"Sysop's Bunch removal", caretaker::sysop_bunch_editor, "sysbunch.dat", ann + bob + bob,
         ann + with(bob, 25, "ROBERT") + bob, "2dy", 2},
        {"town events replace", caretaker::messages::town_events_editor, "rn.dat",
         line1 + twin + twin, line1 + "> changed" + std::string(66, ' ') + twin,
         "2\r" + typed + "\r", 2},
    };
    for (const Case& c : cases) {
        write(c.file, c.before);
        const std::string name = c.file, after = c.elsewhere;
        KeysWithAnotherProcess keys(c.keys, c.at, [&] { testutil::write_file(dir / name, after); });
        kit::screen = kit::Screen{};
        kit::set_key_source(&keys);
        EXPECT_THROW(c.editor(), kit::ScriptEnd) << c.what;
        kit::set_key_source(nullptr);
        records::current_record = records::CurrentRecord();
        EXPECT_EQ(file(c.file), c.elsewhere) << c.what;
        EXPECT_EQ(kit::screen.row_text(23).substr(2, 56),
                  " This record was changed elsewhere: nothing was written ")
            << c.what;
    }
}

}  // namespace
