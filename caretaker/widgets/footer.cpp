/*
 * Draws texts on the lower rows of a screen. Apart from the request row, a line is printed whole
 * and parts of it are then overprinted in other colours, so the base text must come first. The key
 * lines locate their letters by scanning; the edit footer has fixed columns.
 */
#include "caretaker/widgets/footer.h"

#include <string>

#include "kit/console.h"
#include "kit/print_at.h"

namespace caretaker {

namespace {

constexpr kit::Piece highlight_help[] = {
    {20, 1, 2, 0, "           >> Use UP & DOWN arrow keys on numeric keypad to Highlight"},
    {20, 18, 15, 4, " UP & DOWN "},
};

constexpr kit::Piece edit_footer[] = {
    {22, 1, 10, 0, "          >>>ENTER     selects highlighted option  "},
    {22, 7, 10, 5, "    >>>ENTER    "},
    {22, 55, 9, 0, "(X) to Exit & Save"},
    {22, 56, 10, 0, "X"},
};

}  // namespace

void draw_highlight_help() {
    kit::print_pieces(highlight_help);
}

void draw_edit_footer() {
    draw_highlight_help();
    kit::print_pieces(edit_footer);
}

void draw_key_line(int col, std::string_view line) {
    kit::print_at(22, col, 9, 0, line);
    kit::print_at(22, col, 4, 7, " ENTER ");
    // Adding 2 to i, not subtracting it from the size, keeps a line shorter than three characters
    // from wrapping the unsigned bound.
    for (std::size_t i = 0; i + 2 < line.size(); ++i)
        if (line[i] == '(' && line[i + 2] == ')')
            kit::print_at(22, col + static_cast<int>(i) + 1, 10, 0, line.substr(i + 1, 1));
}

void draw_enter_key_line(std::string_view line) {
    kit::print_at(22, 1, 10, 0, line);
    const int enter_col = static_cast<int>(line.find(">>>ENTER")) + 1;
    // Starts four columns early because the label opens with four spaces; the line needs that many
    // characters before its ">>>ENTER".
    kit::print_at(22, enter_col - 4, 10, 5, "    >>>ENTER    ");
    for (std::size_t i = 0; i + 2 < line.size(); ++i)
        if (line[i] == '(' && line[i + 2] == ')')
            kit::print_at(22, static_cast<int>(i) + 2, 15, 0, line.substr(i + 1, 1));
}

void draw_dialog_heading(std::string_view heading) {
    kit::print_at(20, 3, 1, 2, heading);
    // The heading must not be empty, or substr throws.
    kit::print_at(20, 4, 10, 2, heading.substr(1, 1));
}

void draw_request(int row, std::string_view request) {
    kit::print_at(row, 1, 12, 0, "  ** ");
    kit::set_colours(kit::screen, 9, 0);
    kit::print_text(request);
    kit::set_colours(kit::screen, 2, 0);
    kit::print_text("  <ENTER> to abort ");
    kit::set_colours(kit::screen, 12, 0);
    kit::print_text("** ");
}

}  // namespace caretaker
