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

void print_coloured(std::string_view text);
void print_highlighted(std::string_view text);
// Plain text in the current colours, markup not interpreted.
void print_text(std::string_view text);
void show_screen_file(const std::string& name);
void show_banner();
void wait_key();
// Long work that draws progress calls this as it goes; the terminal shows it about every 100 ms.
void show_progress();
std::string read_line();
void draw_list_frame();
void draw_two_panel_frame();

}  // namespace kit
