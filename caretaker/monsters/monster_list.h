// The list screen the two monster editors share: the banner, the red list frame with its
// footer, and a window of nine names from a monster file with one of them highlighted.
// The editors differ only by the settings; each runs its own keys over this screen.
#pragma once

#include <span>
#include <string>

#include "caretaker/monsters/window_rules.h"
#include "caretaker/shell/list_window.h"
#include "kit/console.h"
#include "records/monster.h"

namespace caretaker::monsters {

// A text drawn at (row, col) in fg on bg.
struct Piece {
    int row;
    int col;
    int fg;
    int bg;
    const char* text;
};

// Row 20 of every monster screen's footer, from column 1 in green on black.
inline constexpr const char* highlight_help =
    "           >> Use UP & DOWN arrow keys on numeric keypad to Highlight";

struct ListSettings {
    const char* file;
    const char* title;
    int name_column;
    const char* after_name;  // drawn after each name field
    ListMovement movement;   // how the highlight and the window move
    std::span<const Piece> footer;
};

struct ListState {
    ListWindow window;
    long count = 0;              // records in the file, taken at each drawing
    long selected = 0;           // the record under the highlight; 0 when no record is there
    std::string selected_bytes;  // its bytes as drawn
    // The bytes of the last record drawn; at first a record of zero numbers and blank texts.
    std::string last_drawn = records::Monster{}.encode();
};

void show_list_banner(const ListSettings& settings);
// Takes the count, keeps the window on the records, draws the frame, the footer and the
// names, and takes the selected record and the last record drawn.
void draw_list(const ListSettings& settings, ListState& state);

// Shared drawing steps of the monster screens.
void draw_pieces(std::span<const Piece> pieces);
// Rows first to last: 80 blanks each in green on black.
void clear_rows(int first, int last);
// The text at (row, col) in the list colours, highlighted or plain, then a line break.
void print_list_line(int row, int col, bool highlighted, const std::string& text);
// wait_key, and the key in upper case (also left in last_key).
kit::Key read_key(kit::PageKeys page_keys = kit::PageKeys::passed_over);

}  // namespace caretaker::monsters
