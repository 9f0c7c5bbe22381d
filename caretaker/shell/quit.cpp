#include "caretaker/shell/quit.h"

#include <string>

#include "caretaker/shell/settings.h"
#include "kit/console.h"

namespace caretaker {

namespace {

const std::string separator = [] {
    std::string line;
    for (int i = 0; i < 32; ++i) line += "=-";
    return line;
}();

void print_at_column_6(int fg, const std::string& text) {
    using namespace kit;
    move_to(screen, screen.row, 6);
    set_colours(screen, fg, 0);
    print_text(text);
}

void contact_screen() {
    using namespace kit;
    for (int i = 0; i < 5; ++i) new_line(screen);
    print_at_column_6(10, "Have a problem, comment or suggestion about Orvane?");
    new_line(screen);
    print_at_column_6(1, separator);
    new_line(screen);
    print_at_column_6(2, "Programmers Internet Address:");
    set_colours(screen, 15, 0);
    print_text("  " + contact_address());
    new_line(screen);
    print_at_column_6(2, "Support BBS                 :");
    set_colours(screen, 15, 0);
    print_text("  " + support_board());
    new_line(screen);
    print_at_column_6(1, separator);
    new_line(screen);
}

}  // namespace

bool quit_program() {
    using namespace kit;
    screen_title = "              QUIT              ";
    show_banner();
    new_line(screen);
    print_at_column_6(15, "Are you sure you want to quit (y/N) ?");
    wait_key();
    if (last_key != "Y" && last_key != "y") return false;
    contact_screen();
    wait_key();
    return true;
}

}  // namespace caretaker
