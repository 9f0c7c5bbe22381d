// The main menu: twelve items over menu1.ans, a highlight bar moved with the keypad digits,
// hot letters and Enter to select. Returns when the sysop has confirmed Quit.
#pragma once

#include <span>

namespace caretaker {

struct MenuItem {
    char letter;
    int row;
    int col;
    const char* text;  // colour-coded, bracketed hot letter first
    void (*run)();     // nullptr for Quit, which the menu handles itself
};

// The item reached from `from` by keypad digit `key` ("8", "2", "4", "6").
char menu_move(char from, char key);
const MenuItem& menu_item(char letter);
// The seven colour-coded rows drawn from row 11.
std::span<const char* const> menu_rows();

void main_menu();

}  // namespace caretaker
