// The main menu: twelve items over menu1.ans, a highlight bar moved with the keypad digits,
// hot letters and Enter to select. Returns when the sysop has confirmed Quit.
#pragma once

namespace caretaker {

// The item reached from `from` by keypad digit `key` ("8", "2", "4", "6").
char menu_move(char from, char key);

void main_menu();

}  // namespace caretaker
