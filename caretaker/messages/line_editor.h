// The line-list editor: a nine-row list of one line file with a highlight bar moved by the
// keypad "8" and "2", (A)dd at the end, Enter or E to replace the highlighted line, and in
// the news and wall editors (F) the profanity filter. Three settings make the news, wall and
// town events editors; each returns to the main menu on X.
#pragma once

#include <string>

#include "caretaker/messages/line_rules.h"

namespace caretaker::messages {

struct LineEditorSettings {
    std::string (*file_name)();  // taken once, at entry
    const char* title;           // 32 characters
    const char* key_line;        // row 22; "(L)" marks each hot letter
    int key_line_col;
    TextRule add_rule;
    TextRule replace_rule;
    bool filter;
};

extern const LineEditorSettings news;
extern const LineEditorSettings wall;
extern const LineEditorSettings town_events;

void line_editor(const LineEditorSettings& settings);

void news_editor();
void wall_editor();
void town_events_editor();

}  // namespace caretaker::messages
