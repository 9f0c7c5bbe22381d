// Bytes written to the terminal for the main menu: the first frame, and one highlight move
// with keypad "6", beside the least the move can cost; then the highlight moves of the two
// monster lists, of a value window and of the player editor's list and edit screens. Prints
// figures; asserts nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "caretaker/shell/main_menu.h"
#include "kit/console.h"
#include "kit/present.h"
#include "records/character.h"
#include "util/least_cost.h"
#include "util/monster_files.h"
#include "util/record_layouts.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

// The model as the menu leaves it after the keys, waiting for the next one.
kit::Screen menu_after(const std::string& keys) {
    kit::screen = kit::Screen{};
    kit::ScriptedKeys script(keys);
    kit::set_key_source(&script);
    try {
        caretaker::main_menu();
    } catch (const kit::ScriptEnd&) {
    }
    kit::set_key_source(nullptr);
    return kit::screen;
}

// Bytes of text in the charset: CP437 as it stands, or each byte as its UTF-8 glyph.
size_t bytes_in(kit::Charset charset, const std::string& text) {
    if (charset == kit::Charset::cp437) return text.size();
    std::string out;
    for (unsigned char ch : text) {
        if (ch < 128) {
            out += static_cast<char>(ch);
        } else {
            kit::append_utf8(out, kit::cp437_to_unicode(ch));
        }
    }
    return out.size();
}

// One move on a screen: the model after `keys`, then after `keys` and the move, presented
// one onto the other and set beside the least cost, in both charsets.
void print_move(const char* what, void (*screen)(), const std::string& keys,
                const std::string& move) {
    testutil::run_screen(screen, keys);
    const kit::Screen before = kit::screen;
    testutil::run_screen(screen, keys + move);
    const kit::Screen after = kit::screen;
    for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
        kit::Shown shown;
        kit::present(shown, before, charset);
        const size_t least = testutil::least_cost(shown, after, charset);
        const size_t bytes = kit::present(shown, after, charset).size();
        std::printf("%-5s %-32s %4zu bytes, least %4zu (%.2fx)\n",
                    charset == kit::Charset::utf8 ? "utf8" : "cp437", what, bytes, least,
                    static_cast<double>(bytes) / static_cast<double>(least));
    }
}

void monster_moves() {
    testutil::write_monsters("monster.dat", testutil::numbered_monsters(20));
    testutil::write_monsters("emonster.dat", testutil::numbered_monsters(20));
    print_move("ruling list, highlight down", caretaker::ruling_monster_editor, "2", "2");
    print_move("ruling list, window scrolls", caretaker::ruling_monster_editor, "2222", "2");
    print_move("encountered list, highlight down", caretaker::encountered_monsters_editor, "2",
               "2");
    print_move("encountered list, window scrolls", caretaker::encountered_monsters_editor,
               "22222222", "2");
    print_move("value window, choice down", caretaker::ruling_monster_editor, "\r2\r2", "2");
    print_move("value window, window scrolls", caretaker::ruling_monster_editor, "\r2\r22222222",
               "2");
}

void character_moves() {
    std::string players;
    for (int i = 1; i <= 12; ++i) {
        records::Character c;
        c.name = "HERO " + std::to_string(i);
        c.title = "Title " + std::to_string(i);
        c.level = i % 9 + 1;
        c.experience = i * 1234;
        c.status = i % 3;
        players += testutil::character_bytes(c);
    }
    testutil::write_file("player.dat", players);
    print_move("player list, highlight down", caretaker::player_editor, "", "2");
    print_move("player list, window scrolls", caretaker::player_editor, "22222222", "2");
    print_move("player edit, highlight down", caretaker::player_editor, "\r", "2");
    print_move("player edit, window scrolls", caretaker::player_editor, "\r" + std::string(16, '2'),
               "2");
}

}  // namespace

int main() {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    const std::string screen_file = testutil::read_file(dir / "menu1.ans");
    const kit::Screen first = menu_after("");
    // The seven menu rows as drawn (78 columns each), a line end after each.
    std::string rows;
    for (int row = 11; row <= 17; ++row) rows += first.row_text(row).substr(0, 78) + "\r\n";
    const kit::Screen moved = menu_after("6");

    for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
        const char* name = charset == kit::Charset::utf8 ? "utf8" : "cp437";
        kit::Shown shown;
        const size_t first_least = testutil::least_cost(shown, first, charset);
        const size_t first_bytes = kit::present(shown, first, charset).size();
        const size_t least = testutil::least_cost(shown, moved, charset);
        const size_t move_bytes = kit::present(shown, moved, charset).size();
        const size_t goal = bytes_in(charset, screen_file) + bytes_in(charset, rows);
        std::printf(
            "%-5s first frame %5zu bytes, least %5zu (%.2fx; screen file + menu rows %5zu); "
            "highlight move %4zu bytes, least %4zu (%.2fx)\n",
            name, first_bytes, first_least,
            static_cast<double>(first_bytes) / static_cast<double>(first_least), goal, move_bytes,
            least, static_cast<double>(move_bytes) / static_cast<double>(least));
    }
    monster_moves();
    character_moves();
    return 0;
}
