/*
 * Asks for confirmation and returns the answer; it ends nothing itself but leaves that to the menu
 * loop. After a yes, the contact details appear below the question and stay until a key is
 * pressed, since the program ends next.
 */
#include "caretaker/shell/quit.h"

#include <string>

#include "caretaker/shell/settings.h"
#include "kit/console.h"
#include "kit/print_at.h"

namespace caretaker {

namespace {

// 32 pairs make a line of 64 characters, built once at program start.
const std::string separator = [] {
    std::string line;
    for (int i = 0; i < 32; ++i) line += "=-";
    return line;
}();

void contact_screen() {
    using namespace kit;
    // Blank lines instead of a new banner keep the question in view above the details.
    for (int i = 0; i < 5; ++i) new_line(screen);
    print_at_column(6, 10, 0, "Have a problem, comment or suggestion about Orvane?");
    new_line(screen);
    print_at_column(6, 1, 0, separator);
    new_line(screen);
    print_at_column(6, 2, 0, "Programmers Internet Address:");
    set_colours(screen, 15, 0);
    print_text("  " + contact_address());
    new_line(screen);
    print_at_column(6, 2, 0, "Support BBS                 :");
    set_colours(screen, 15, 0);
    print_text("  " + support_board());
    new_line(screen);
    print_at_column(6, 1, 0, separator);
    new_line(screen);
}

}  // namespace

bool quit_program() {
    using namespace kit;
    screen_title = "              QUIT              ";
    show_banner();
    new_line(screen);
    print_at_column(6, 15, 0, "Are you sure you want to quit (y/N) ?");
    // Any key but "Y" counts as no.
    if (wait_upper_key() != 'Y') return false;
    contact_screen();
    wait_key();
    return true;
}

}  // namespace caretaker
