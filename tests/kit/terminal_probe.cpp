// A tiny program on the real terminal for the fault tests: draws a picture, reads keys
// until "q", then prints the key codes it got. "--fail" ends with a file error after the
// first key wait, as a missing screen file would. "--caller" takes the keys with a caller's
// settings (control keys as keys, hang-up signals as the end of the input).
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "kit/charset.h"
#include "kit/terminal.h"

namespace {

kit::Screen model;

void draw(const std::string& text, int row, int fg, int bg) {
    kit::move_to(model, row, 1);
    kit::set_colours(model, fg, bg);
    for (char c : text) kit::put_char(model, static_cast<unsigned char>(c));
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    kit::TerminalSettings settings =
        mode == "--caller"
            ? kit::TerminalSettings{kit::ControlKeys::keys, kit::HangUp::ends_the_input}
            : kit::TerminalSettings{};
    settings.escape_wait = kit::escape_wait_from_environment();
    kit::Terminal terminal(0, 1, kit::charset_from_environment(), model, settings);
    std::string keys;
    try {
        draw("terminal probe", 1, 14, 1);
        draw("name: \x1b[2J\x07", 3, 7, 0);
        kit::move_to(model, 5, 1);
        terminal.present();
        for (;;) {
            const kit::Key key = kit::read_key(terminal);
            if (mode == "--fail") throw std::runtime_error("menu1.ans: No such file or directory");
            keys += " " + std::to_string(key);
            draw("last key" + keys, 2, 15, 0);
            if (key == 'q') break;
        }
    } catch (const kit::EndOfInput&) {
        keys += " end";
    } catch (const std::runtime_error& e) {
        terminal.restore();
        std::cerr << "terminal_probe: " << e.what() << "\n";
        return 1;
    }
    terminal.restore();
    std::cout << "keys:" << keys << std::endl;
    return 0;
}
