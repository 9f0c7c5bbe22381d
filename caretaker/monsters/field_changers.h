// The changers of the ruling monster editor's edit screen, drawn over its right panel and
// footer: the level picker, the value windows of HitPts, StrRate and DefRate, and the typed
// texts. Each changes the record in memory only; the edit screen writes it.
#pragma once

#include <string>

#include "records/monster.h"

namespace caretaker::monsters {

enum class Change {
    made,          // the record changed: write it
    none,          // nothing changed
    back_to_list,  // X in the level picker: back to the list, as X on the edit screen
};

// The changer of edit field f (1 to 9).
Change change_field(int f, records::Monster& monster);

// The label and the value of edit field f as the edit screen draws it.
std::string field_line(int f, const records::Monster& monster);

// Field f's change for the journal: "HitPts: 40 -> 60", texts quoted.
std::string field_change(int f, const records::Monster& before, const records::Monster& after);

}  // namespace caretaker::monsters
