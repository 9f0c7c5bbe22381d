// Inside the character editor: its state for one run, the steps the two screens share out
// between their files, and the few drawing helpers both screens use. Rows and columns from 1.
#pragma once

#include <string>
#include <string_view>

#include "caretaker/characters/character_editor.h"
#include "caretaker/characters/character_rules.h"
#include "caretaker/widgets/list_window.h"

namespace caretaker {

struct EditorState {
    long count = 0;            // characters in the file, taken again at every listing
    ListWindow list;           // the list screen's window and highlight
    long chosen = 0;           // the record on the highlighted row at the last listing; 0: none
    std::string chosen_bytes;  // its bytes as listed
    FieldWindow fields;        // the edit screen's window, kept between openings
};

// The edit screen for the chosen character; returns to the list screen.
void edit_character(const EditorSettings& settings, EditorState& state);

// Blanks in the current colours up to and including `col` (none when the cursor is past it).
void blanks_through(int col);
// Rows 20 to 24, green on black.
void blank_prompt_area();
// A Name on a list or field row, in the list colours: through the colour code or plain, as
// the settings say. The list colours are set again afterwards.
void print_name(const EditorSettings& settings, std::string_view name, bool highlighted);
// Closes the character file of the current record.
void close_current_record();

}  // namespace caretaker
