// Bytes written to the terminal for the main menu: the first frame, and one highlight move
// with keypad "6", beside the least the move can cost; and one highlight move with keypad "2"
// on the player editor's list and edit screens. Prints figures; asserts nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/shell/main_menu.h"
#include "kit/console.h"
#include "kit/present.h"
#include "records/character.h"
#include "util/temp_dir.h"

namespace {

// The model as the screen leaves it after the keys, waiting for the next one.
kit::Screen screen_after(void (*run)(), const std::string& keys) {
    kit::screen = kit::Screen{};
    kit::ScriptedKeys script(keys);
    kit::set_key_source(&script);
    try {
        run();
    } catch (const kit::ScriptEnd&) {
    }
    kit::set_key_source(nullptr);
    return kit::screen;
}

kit::Screen menu_after(const std::string& keys) {
    return screen_after(caretaker::main_menu, keys);
}

// One highlight move: the bytes presented for it beside the least it can cost.
void report_move(const char* what, void (*run)(), const std::string& before,
                 const std::string& key) {
    const kit::Screen first = screen_after(run, before);
    const kit::Screen moved = screen_after(run, before + key);
    for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
        kit::Shown shown;
        kit::present(shown, first, charset);
        const size_t least = kit::least_cost(shown, moved, charset);
        const size_t move_bytes = kit::present(shown, moved, charset).size();
        std::printf("%-5s %s highlight move %4zu bytes, least %4zu (%.2fx)\n",
                    charset == kit::Charset::utf8 ? "utf8" : "cp437", what, move_bytes, least,
                    static_cast<double>(move_bytes) / static_cast<double>(least));
    }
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

}  // namespace

int main() {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    const std::string screen_file = testutil::read_file(dir / "menu1.ans");
    std::string rows;
    for (const char* row : caretaker::menu_rows()) rows += std::string(row) + "\r\n";
    const kit::Screen first = menu_after("");
    const kit::Screen moved = menu_after("6");

    for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
        const char* name = charset == kit::Charset::utf8 ? "utf8" : "cp437";
        kit::Shown shown;
        const size_t first_bytes = kit::present(shown, first, charset).size();
        const size_t least = kit::least_cost(shown, moved, charset);
        const size_t move_bytes = kit::present(shown, moved, charset).size();
        const size_t goal = bytes_in(charset, screen_file) + bytes_in(charset, rows);
        std::printf(
            "%-5s first frame %5zu bytes (screen file + menu rows %5zu); "
            "highlight move %4zu bytes, least %4zu (%.2fx)\n",
            name, first_bytes, goal, move_bytes, least,
            static_cast<double>(move_bytes) / static_cast<double>(least));
    }

    std::string players;
    for (int i = 1; i <= 12; ++i) {
        records::Character c;
        c.name = "HERO " + std::to_string(i);
        c.title = "Title " + std::to_string(i);
        c.level = i % 9 + 1;
        c.experience = i * 1234;
        c.status = i % 3;
        players += c.encode();
    }
    testutil::write_file(dir / "player.dat", players);
    report_move("player list", caretaker::player_editor, "", "2");
    report_move("player edit", caretaker::player_editor, "\r", "2");
    return 0;
}
