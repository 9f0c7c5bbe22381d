// The character editor: a list screen of nine characters under a moving highlight, with
// removal, and an edit screen of nine fields at a time with an entry, a picker or a menu for
// each. One component with two settings: the players (player.dat) and the Sysop's Bunch
// (sysbunch.dat, with Add and without Status). Every accepted change is written at once.
#pragma once

namespace caretaker {

struct EditorSettings {
    const char* file_name;
    const char* title;               // screen_title, 32 characters
    const char* remove_question;     // in the removal box, 36 characters
    int no_characters_row;           // where "No players to Edit" goes
    int experience_column;           // "Exp" in a list row
    bool names_through_colour_code;  // else names are printed as plain characters
    bool shows_on_line_mark;         // "ON" in a list row
    bool adds_characters;            // "A" appends a new character (Add)
    int field_count;                 // the fields of the edit screen: labels 1 to field_count
};

extern const EditorSettings players;
extern const EditorSettings sysop_bunch;

void character_editor(const EditorSettings& settings);

// The main menu's items P and S.
void player_editor();
void sysop_bunch_editor();

}  // namespace caretaker
