// The list screen the two monster editors share: the banner, the red list frame with its
// footer, and a window of nine names from a monster file with one of them highlighted.
// The editors differ only by the settings and the keys they hand to the shared loop.
#pragma once

#include <span>
#include <string>

#include "caretaker/monsters/window_rules.h"
#include "caretaker/widgets/list_window.h"
#include "kit/console.h"
#include "records/monster.h"

namespace caretaker::monsters {

struct ListSettings {
    const char* file;
    const char* title;
    int name_column;
    const char* after_name;  // drawn after each name field
    ListMovement movement;   // how the highlight and the window move
    int key_line_col;        // the footer's key line on row 22, below the highlight help
    const char* key_line;
};

struct ListState {
    ListWindow window;
    long count = 0;              // records in the file, taken at each drawing
    long selected = 0;           // the record under the highlight; 0 when no record is there
    std::string selected_bytes;  // its bytes as drawn
    // The bytes of the last record drawn; at first a record of zero numbers and blank texts.
    std::string last_drawn = records::Monster{}.encode();
};

// A key of the list screen besides the movement keys and X: its step, which leaves the list
// screen (it comes back with its banner). A step that needs a record under the highlight
// does nothing on a row without one.
struct ListKey {
    kit::Key key;
    void (*step)(const ListState& state);
    bool needs_record;
};

// The list screen until X: the banner, then the list drawn again after every key. The scroll
// limit is the count of the last drawing, so added monsters can be reached.
void run_list(const ListSettings& settings, std::span<const ListKey> keys);

// The text at (row, col) in the list colours, highlighted or plain, then a line break.
void print_list_line(int row, int col, bool highlighted, const std::string& text);

}  // namespace caretaker::monsters
