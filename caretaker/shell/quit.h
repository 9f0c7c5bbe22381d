// Quit: the confirmation and, on yes, the contact screen.
#pragma once

namespace caretaker {

// True when the sysop confirmed and has seen the contact screen: the program ends.
bool quit_program();

}  // namespace caretaker
