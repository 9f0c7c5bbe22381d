// The fixed texts of the screens' lower rows, the same on every screen that shows them: the
// highlight help of row 20, a list's key line, the edit footer, and the heading and request
// rows of the add and edit dialogs. Rows and columns count from 1.
#pragma once

#include <string_view>

namespace caretaker {

// Row 20: ">> Use UP & DOWN arrow keys on numeric keypad to Highlight", " UP & DOWN " in white
// on blue.
void draw_highlight_help();
// The edit screens' rows 20 and 22: the highlight help, ">>>ENTER selects highlighted option"
// and "(X) to Exit & Save".
void draw_edit_footer();
// Row 22 from `col`: the line in light blue, its leading " ENTER " in red on grey and the
// letter of each "(L)" in light green.
void draw_key_line(int col, std::string_view line);
// Row 22 from column 1, the form of the character and mail lists: the line in light green,
// "    >>>ENTER    " over its ">>>ENTER" in light green on magenta and the letter of each
// "(L)" in white.
void draw_enter_key_line(std::string_view line);
// Row 20 from column 3: the heading, such as "(A)dd a new Event", in blue on green, its letter
// (the second character) in light green on green.
void draw_dialog_heading(std::string_view heading);
// A dialog's request row: "  ** ", the request, "  <ENTER> to abort ", "** " from column 1.
void draw_request(int row, std::string_view request);

}  // namespace caretaker
