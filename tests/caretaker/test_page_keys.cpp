// Page Down, Page Up, Home and End on every list screen: a file of 30 records whose names are
// "N01" to "N30", and the name on the highlighted row after the keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "kit/console.h"
#include "kit/keys.h"
#include "records/date.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

struct ListCase {
    const char* list;
    std::function<void()> screen;
    const char* file;
    std::size_t record_size, name_offset;
    const char* prefix;  // stored before the name (the news mark of a line)
};

// `count` records of blanks with "N01", "N02", ... at the name's offset.
std::string records_named(const ListCase& c, int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        std::string r(c.record_size, ' ');
        const std::string name =
            std::string(c.prefix) + "N" + (i < 10 ? "0" : "") + std::to_string(i);
        r.replace(c.name_offset, name.size(), name);
        bytes += r;
    }
    return bytes;
}

// The name on the highlighted list row ("" when none is highlighted).
std::string highlighted_name() {
    for (int row = 10; row <= 18; ++row) {
        if (kit::screen.cell(row, 40).bg != 1) continue;
        const std::string text = kit::screen.row_text(row);
        const std::size_t at = text.find(" N");
        return at == std::string::npos ? "?" : text.substr(at + 1, 3);
    }
    return "";
}

TEST(PageKeys, MoveNineRecordsOnEveryList) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    testutil::copy_installation_files(dir.path());
    records::set_fixed_date("12-24-2026");
    const ListCase lists[] = {
        {"players", caretaker::player_editor, "player.dat", 205, 25, ""},
        {"Sysop's Bunch", caretaker::sysop_bunch_editor, "sysbunch.dat", 205, 25, ""},
        {"ruling", caretaker::ruling_monster_editor, "monster.dat", 240, 0, ""},
        {"encountered", caretaker::encountered_monsters_editor, "emonster.dat", 240, 0, ""},
        {"news", caretaker::messages::news_editor, "24.dat", 75, 0, "> "},
        {"mail", caretaker::messages::mail_editor, "mail.dat", 500, 0, ""},
    };
    const std::string down = kit::key_bytes(kit::key_page_down);
    const std::string up = kit::key_bytes(kit::key_page_up);
    const std::string home = kit::key_bytes(kit::key_home);
    const std::string end = kit::key_bytes(kit::key_end);
    struct KeysCase {
        std::string keys;
        const char* name;
        int row;         // the highlighted list row
        int ruling_row;  // in the ruling list, whose highlight keeps to its first five rows
    } cases[] = {
        {"222" + down, "N13", 4, 4},                // nine down, the row kept
        {"222" + down + down + down, "N30", 9, 9},  // clamped to the last
        {end, "N30", 9, 9},
        {end + up, "N21", 9, 5},
        {end + up + up + up + up, "N01", 1, 1},  // clamped to the first
        {end + home, "N01", 1, 1},
    };
    for (const ListCase& list : lists) {
        testutil::write_file(dir / list.file, records_named(list, 30));
        for (const KeysCase& c : cases) {
            EXPECT_FALSE(testutil::run_screen(list.screen, c.keys)) << list.list;
            EXPECT_EQ(highlighted_name(), c.name) << list.list << ", " << c.keys.size() << " keys";
            const int row = std::string(list.list) == "ruling" ? c.ruling_row : c.row;
            EXPECT_EQ(kit::screen.cell(9 + row, 40).bg, 1) << list.list << ", " << c.keys.size();
        }
    }
    records::set_fixed_date(std::nullopt);
}

// Keys from a script; before the second key is handed out, another program appends.
class AppendAfterFirstKey : public kit::KeySource {
  public:
    AppendAfterFirstKey(std::string keys, std::function<void()> append)
        : keys_(std::move(keys)), append_(std::move(append)) {}
    unsigned char next_key() override {
        if (pos_ == 1) append_();
        if (pos_ >= keys_.size()) throw kit::ScriptEnd();
        return static_cast<unsigned char>(keys_[pos_++]);
    }

  private:
    std::string keys_;
    std::function<void()> append_;
    std::size_t pos_ = 0;
};

// Records another program appends while the list is open are counted at the next drawing
// and can be reached; the mail list's count line shows them.
TEST(PageKeys, RecordsAppendedElsewhereAreReached) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    testutil::copy_installation_files(dir.path());
    records::set_fixed_date("12-24-2026");
    const ListCase lists[] = {
        {"news", caretaker::messages::news_editor, "24.dat", 75, 0, "> "},
        {"mail", caretaker::messages::mail_editor, "mail.dat", 500, 0, ""},
        {"encountered", caretaker::encountered_monsters_editor, "emonster.dat", 240, 0, ""},
    };
    for (const ListCase& list : lists) {
        testutil::write_file(dir / list.file, records_named(list, 3));
        AppendAfterFirstKey keys("z" + std::string(20, '2'), [&] {
            testutil::write_file(dir / list.file, records_named(list, 12));
        });
        kit::screen = kit::Screen{};
        kit::set_key_source(&keys);
        EXPECT_THROW(list.screen(), kit::ScriptEnd) << list.list;
        kit::set_key_source(nullptr);
        EXPECT_EQ(highlighted_name(), "N12") << list.list;
        if (std::string(list.file) == "mail.dat") {
            EXPECT_EQ(kit::screen.row_text(23).substr(32, 13), " 12 Messages ");
        }
    }
    records::set_fixed_date(std::nullopt);
}

}  // namespace
