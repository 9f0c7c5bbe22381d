// Main-menu items I and D: the list of in-game modules (igmdata.dat) and the list of dungeons
// (dundata.dat), one screen over two settings. Each visit lists the entries and performs at
// most one action: add or replace an entry, or delete the whole file.
#pragma once

#include <span>

namespace caretaker {

// What differs between the IGM list and the dungeon list.
struct ModuleListSettings {
    const char* title;
    const char* file;
    const char* list_label;
    // Row 21 from column 6 in green, colour-coded; then the letters at these columns (of a
    // prompt without codes) are written again in yellow.
    const char* prompt;
    std::span<const int> yellow_letters;
    const char* replace_question;
    const char* add_heading;
    int add_heading_col;
    const char* description_prompt;
    const char* delete_message;
    const char* delete_question;
};

extern const ModuleListSettings igm_list;
extern const ModuleListSettings dungeon_list;

void module_setup(const ModuleListSettings& list);
void igm_setup();
void dungeon_setup();

}  // namespace caretaker
