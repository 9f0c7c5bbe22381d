// `caretaker --undo [N]`: takes back the latest N changes of the journal, newest first.
#pragma once

#include <functional>
#include <string>

namespace caretaker {

// Takes back the latest `count` changes of changes.log, newest first, each only while it is
// still in place, and journals each undo. Prints one line per change taken back through
// `print`. Returns 0; or 1 after telling through `report` why it stopped (a change no longer
// in place, a line it cannot read, kept files that are gone). A file error is thrown.
int undo_changes(long count, const std::function<void(const std::string&)>& print,
                 const std::function<void(const std::string&)>& report);

}  // namespace caretaker
