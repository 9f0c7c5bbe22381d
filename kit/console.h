// The program-wide console state and the screen-kit operations every screen calls.
// All drawing goes into `screen`; keys come from the current key source (the terminal,
// or a test's script), which presents the screen before it waits.
#pragma once

#include <string>
#include <string_view>

#include "kit/keys.h"
#include "kit/screen.h"

namespace kit {

extern Screen screen;
extern std::string screen_title;
extern std::string last_key;
extern int list_foreground;
extern int list_background;
extern int list_highlight_background;

void set_key_source(KeySource* source);

// The colours of a list row: the list foreground on the highlight or the plain background.
void set_list_colours(bool highlighted);

void print_coloured(std::string_view text);
void print_highlighted(std::string_view text);
// The start of the display string `text` that print_coloured draws in at most `cells` cells,
// its colour codes kept (they take no cell), and never ending in the line mark that would
// end the line.
std::string_view cut_to_cells(std::string_view text, int cells);
// Plain text in the current colours, markup not interpreted.
void print_text(std::string_view text);
// The most of a screen file that is read: a screen is a few kilobytes. A file that is not a
// regular one, or is larger, is a files::FileError naming it.
constexpr std::size_t largest_screen_file = 1 << 20;
void show_screen_file(const std::string& name);
void show_banner();
// Whether wait_key gives back Page Up, Page Down, Home and End (the lists' page keys) or
// passes over them as over every other key it does not know.
enum class PageKeys { passed_over, returned };
// Waits for a key and stores it in last_key as one character; the cursor keys come as the
// keypad digits "8", "2", "4" and "6". Returns the key; a page key, when asked for, comes
// back as its Key with last_key empty.
Key wait_key(PageKeys page_keys = PageKeys::passed_over);
// wait_key with a letter turned into upper case, in last_key too, for the screens that compare
// letters after conversion.
Key wait_upper_key(PageKeys page_keys = PageKeys::passed_over);
// Long work that draws progress calls this as it goes; the terminal shows it about every 100 ms.
void show_progress();
// The typed line, echoed in the current colours: Left, Right, Home and End move in it,
// Backspace and Delete take out the character before and under the cursor, typing inserts;
// other keys of several bytes change nothing. At most 255 characters. The echo never scrolls
// the screen: it keeps to the cells up to row 25, column 79, and a text longer than they hold
// shows the part around the cursor. Enter leaves the cursor at column 1 of the next row (of
// row 25 when the entry ends there).
std::string read_line();
void draw_list_frame();
void draw_two_panel_frame();

}  // namespace kit
