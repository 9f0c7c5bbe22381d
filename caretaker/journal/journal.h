// caretaker's side of the change journal (records/journal.h): the readable texts of its
// lines, and the one call an editor makes after each change it made durable. A journal that
// cannot be written never stops the change; the sysop is told once per run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_error.h"
#include "records/journal.h"

namespace caretaker {

// A name or text of a game file as the screens show it, for a journal line: its trailing
// blanks left out, each CP437 character as its UTF-8 glyph, the control bytes (0 to 31, 127),
// the backslash and the double quote as a backslash and three octal digits; in double quotes.
std::string quoted(std::string_view cp437);
// A field's label on the screen without its trailing blanks and colon: "HitPts :" -> "HitPts".
std::string label_text(std::string_view label);

// The journal's turn for one change: declared before the change is written, it holds the
// journal's lock until record_change appends the change's line (or it ends), so that the
// lines stand in the order the changes were made, the first line of a new journal too. A
// journal that cannot be opened is told by record_change. Turns do not nest.
class JournalTurn {
  public:
    JournalTurn();
    ~JournalTurn();
    JournalTurn(const JournalTurn&) = delete;
    JournalTurn& operator=(const JournalTurn&) = delete;

  private:
    friend void record_change(const records::Change& change);
    std::optional<records::JournalLock> lock_;
    std::optional<files::FileError> error_;
};

// Appends the change to the journal, in the turn taken for it when there is one; a failure is
// told once per run (journal_failed).
void record_change(const records::Change& change);
// A record's change: FILE N WHAT, with its bytes before and after (empty: none).
void record_change(const std::string& file, long n, const std::string& what,
                   std::string_view before, std::string_view after);
// Tells, once per run, that the journal cannot be written: through journal_failure_hook.
void journal_failed(const files::FileError& error);

// For tests: a new run, whose first journal failure is told again.
void tell_journal_failures_again();

// How a journal failure is told; by default the notice on row 23 and a key wait.
extern void (*journal_failure_hook)(const files::FileError& error);

}  // namespace caretaker
