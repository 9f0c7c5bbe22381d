// The change journal, changes.log in the game directory: one line of plain UTF-8 text per
// change a program made to a game file, appended under the journal's own lock once the change
// is durable. A line is
//
//   TIME USER PROGRAM FILE RECORD WHAT #UNDO
//
// TIME the local time in ISO 8601 with its offset, USER the login name of the real uid (its
// number when it has none), FILE the file changed ("-" for none), RECORD its record number
// ("-" for the whole file), WHAT the readable change. FILE is a name in the game directory,
// never a path, so a line planted in the journal cannot send an undo elsewhere. UNDO is what
// an undo needs: the record's (or a small file's) bytes before and after in base64, "-" for
// none (an add has no before, a removal no after); or, for a change of a whole file, where
// its before-state is kept ("changes.d/...") and the fingerprint of the file as the change
// left it ("-": the change deleted it). A line without " #" cannot be undone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file.h"

namespace records {

struct Change {
    std::string file;  // "-" for none
    long record = 0;   // 0: the whole file
    std::string what;  // readable, as the caller shows it; no line end
    // The bytes before and after; none for "-".
    std::optional<std::string> before, after;
    // A whole file's kept before-state, and the fingerprint of what the change left.
    std::string kept;
    std::string left;
    bool undoable = true;  // false: no " #" part
};

struct JournalLine {
    std::string time, user, program;
    Change change;
};

inline constexpr const char* journal_name = "changes.log";

std::string base64(std::string_view bytes);
// Nothing when `text` is not base64.
std::optional<std::string> from_base64(std::string_view text);

// The local time now as 2027-01-04T15:30:02+01:00.
std::string local_time_now();
// The login name of the real uid, or its number; looked up once a run.
std::string real_user_name();

// The line without its line end.
std::string journal_line(const JournalLine& line);
// Nothing when the text is not a journal line.
std::optional<JournalLine> read_journal_line(std::string_view text);

// changes.log (created when missing) open and locked: taken before a change is written and held
// until its line is appended, the lines stand in the order the changes were made. The lock is
// on the journal at the name: one deleted or rotated while we waited is opened afresh. Throws
// files::FileError.
class JournalLock {
  public:
    JournalLock();
    // The journal when there is one, open and locked; none is made.
    static std::optional<JournalLock> existing();
    // Lets the lock go without a line; a journal this lock made is deleted again when it is
    // still empty.
    void give_up() noexcept;
    // Appends the line of `change` by `program`, now, in one write, flushed to disk; a line
    // that could not be written whole is cut away again. Throws files::FileError.
    void append(const std::string& program, const Change& change);

  private:
    explicit JournalLock(files::File file);
    files::File file_;
    bool created_ = false;
};

// The same, the lock taken for the one line.
void append_journal(const std::string& program, const Change& change);

// The lines of changes.log, without their line ends; none when there is no journal. A last
// line without a line end is left out (cut short by a crash), and `torn_end` told of it.
// Throws files::FileError.
std::vector<std::string> journal_lines(bool* torn_end = nullptr);

// The numbers (from 1) of the lines of changes.log that are not journal lines, a last line
// without its line end included. Throws files::FileError.
std::vector<long> unreadable_journal_lines();

}  // namespace records
