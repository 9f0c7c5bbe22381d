// Probe for the fault tests: caretaker's mail editor in the current directory, driven by the
// keys P (pack), a key after DONE and X, with no terminal; a file error is reported as the
// program reports it.
#include <iostream>

#include "caretaker/journal/journal.h"
#include "caretaker/messages/mail_editor.h"
#include "kit/console.h"

int main() {
    kit::ScriptedKeys keys("P X");
    // Under the undefined-behaviour checker the first virtual call on each type checks the
    // object through a write to a pipe; calling both here keeps those writes ahead of the
    // program's own work, where the fault tests do not count them.
    kit::ScriptedKeys warm_up("-");
    kit::KeySource* sources[] = {&keys, &warm_up};
    for (kit::KeySource* source : sources) source->present_if_due();
    sources[1]->next_key();
    kit::set_key_source(&keys);
    // The user database and the time zone are read once a run, ahead of the work counted.
    (void)records::real_user_name();
    (void)records::local_time_now();
    // A journal that cannot be written does not stop the pack; the probe says so on stderr.
    caretaker::journal_failure_hook = [](const files::FileError& e) {
        std::cerr << "mail_pack_probe: changes are not being recorded: " << e.what() << '\n';
    };
    try {
        caretaker::messages::mail_editor();
    } catch (const kit::ScriptEnd&) {
        // No mail left: the editor waited for one key more than the script holds.
    } catch (const std::exception& e) {
        std::cerr << "mail_pack_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
