/*
 * Thin wrappers draw on the one shared kit screen at the current cursor and colour, so callers
 * must keep the order of their calls.
 */
#include "morvakia/display.h"

#include "kit/console.h"
#include "kit/printed_number.h"
#include "records/field.h"

namespace morvakia {

using kit::screen;

void colour(int fg) {
    kit::set_colours(screen, fg, 0);
}

void line_break() {
    kit::new_line(screen);
}

void text(std::string_view s) {
    kit::print_text(s);
}

void coloured(std::string_view s) {
    kit::print_coloured(s);
}

void number(Whole v) {
    kit::print_text(kit::printed_number(v));
}

void title_block() {
    kit::clear_screen(screen);
    rule(4);
    line_break();
    coloured("     ^0M~2orvakian ^0D~2ungeons |");
    rule(4);
    line_break();
    colour(2);
}

void rule(int fg) {
    colour(fg);
    kit::print_text(std::string(79, '\xCD'));
    colour(2);
}

void more_prompt() {
    coloured("     @1[~9MORE@1]~2");
}

char key_reader() {
    return static_cast<char>(kit::wait_upper_key());
}

void name_display(const Visit& visit) {
    colour(10);
    // A name_colour of 0 keeps the 10 set above; colour codes inside the name itself still apply,
    // hence the return to 2 afterwards.
    if (const int c = name_colour(visit.player.first_name); c != 0) colour(c);
    coloured(records::trim_right(visit.player.name));
    colour(2);
}

}  // namespace morvakia
