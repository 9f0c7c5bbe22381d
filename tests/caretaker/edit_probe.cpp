// Probe for the journal's fault test: one of caretaker's editors in the current directory,
// driven by the keys given, with no terminal; a file error is reported as the program reports
// it. `edit_probe player KEYS` runs the player editor, `edit_probe wall KEYS` the wall editor.
#include <iostream>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/journal/journal.h"
#include "caretaker/messages/line_editor.h"
#include "kit/console.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: edit_probe player|wall KEYS\n";
        return 2;
    }
    const std::string editor = argv[1];
    kit::ScriptedKeys keys(argv[2]);
    kit::set_key_source(&keys);
    // A journal that cannot be written does not stop the change; the probe says so.
    caretaker::journal_failure_hook = [](const files::FileError& e) {
        std::cerr << "edit_probe: changes are not being recorded: " << e.what() << '\n';
    };
    try {
        if (editor == "player")
            caretaker::player_editor();
        else if (editor == "wall")
            caretaker::messages::wall_editor();
        else
            return 2;
    } catch (const kit::ScriptEnd&) {
        // The editor waited for one key more than the script holds.
    } catch (const std::exception& e) {
        std::cerr << "edit_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
