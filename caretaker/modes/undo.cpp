// Each kind of change is taken back by the rule of records by position: the record (or the
// file) must still hold what the change left, checked under the file's lock as the write or
// the rewrite that puts it back holds it.
#include "caretaker/modes/undo.h"

#include <errno.h>
#include <fcntl.h>

#include <cstring>
#include <optional>
#include <vector>

#include "caretaker/journal/journal.h"
#include "files/file.h"
#include "files/file_names.h"
#include "records/held_record.h"
#include "records/journal.h"
#include "records/kept_files.h"
#include "records/record_file.h"
#include "records/rewrite.h"

namespace caretaker {

namespace {

// The scratch file the programs rewrite `file` through.
std::string scratch_of(const std::string& file) {
    const std::string name = files::lower_case(file);
    if (name == "mail.dat") return "tmail.tmp";
    if (name == "sysop.dat") return "sysop.tmp";
    return "temp.dat";
}

// How the journal names the change in a message: FILE N and the record's name when the line
// starts with one, or the whole line of a whole-file change.
std::string subject(const records::Change& c) {
    std::string s = c.file + " " + (c.record > 0 ? std::to_string(c.record) : "-");
    if (c.what.starts_with('"')) {
        const std::size_t end = c.what.find('"', 1);
        if (end != std::string::npos) return s + " " + c.what.substr(0, end + 1);
    }
    if (c.record == 0) return s + " " + c.what;
    return s;
}

bool file_there(const std::string& name) {
    return !files::all_spellings(name).empty();
}

std::optional<std::string> read_all(const std::string& name) {
    std::optional<files::File> file = files::File::open_if_there(name, O_RDONLY);
    if (!file) return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    for (;;) {
        const std::size_t got = file->read(block, sizeof block);
        if (got == 0) break;
        bytes.append(block, got);
    }
    return bytes;
}

// The change taken back: its journal line, or nothing when it is no longer in place.
std::optional<records::Change> take_back_record(const records::Change& c) {
    records::Change undone{c.file, c.record, "undone: " + c.what, c.after, c.before, "", "", true};
    if (!file_there(c.file)) return std::nullopt;
    const std::string name = files::resolve_name(c.file);
    if (c.after) {
        // The record at its number must hold what the change wrote; it is then held as the
        // editors hold a record, with its twins counted.
        records::RecordFile file(name, c.after->size());
        std::optional<records::HeldRecord> held = records::hold_record(file, c.record, *c.after);
        if (!held) return std::nullopt;
        if (c.before) {
            if (!records::write_held(file, *held, *c.before)) return std::nullopt;
            undone.record = held->number;
            return undone;
        }
        file.close();
        long at = 0;
        if (!records::remove_held(name, scratch_of(name), c.after->size(), *held, &at))
            return std::nullopt;
        undone.record = at;
    } else {
        // A record already back at its number (an undo cut short before its journal line, run
        // again) is not put back twice.
        records::RecordFile file(name, c.before->size(), records::Access::read_only);
        if (file.read(c.record) == *c.before) return std::nullopt;
        file.close();
        records::insert_record(name, scratch_of(name), c.before->size(), c.record, *c.before);
    }
    return undone;
}

// A small file replaced whole (sysop.dat): back to its old contents while it holds the new.
std::optional<records::Change> take_back_contents(const records::Change& c) {
    if (!c.before || !c.after || !file_there(c.file)) return std::nullopt;
    const std::string name = files::resolve_name(c.file);
    const bool done =
        records::replace_file_if(name, scratch_of(name), *c.before, [&](files::File& original) {
            return records::fingerprint(original) == records::fingerprint(*c.after);
        });
    if (!done) return std::nullopt;
    return records::Change{c.file, 0, "undone: " + c.what, c.after, c.before, "", "", true};
}

// A file the filter pass or a pack changed: back to the kept copy while it holds what the
// pass left. What it holds now is kept in its turn, so that the undo can be undone.
std::optional<records::Change> take_back_pass(const records::Change& c, std::string& why) {
    const std::optional<std::string> old = read_all(c.kept + "/" + c.file);
    if (!old) {
        why = c.kept + "/" + c.file + ": " + std::strerror(ENOENT);
        return std::nullopt;
    }
    if (!file_there(c.file)) return std::nullopt;
    const std::string name = files::resolve_name(c.file);
    const records::Kept now = records::keep_files("undo", {name}, false);
    const bool done = records::replace_file_if(
        name, scratch_of(name), *old,
        [&](files::File& original) { return records::fingerprint(original) == c.left; });
    if (!done) {
        records::forget_kept(now);
        return std::nullopt;
    }
    records::Change undone{c.file, 0,          "undone: " + c.what,        {},
                           {},     now.folder, records::fingerprint(*old), true};
    return undone;
}

// Files the reset or a list delete removed: back under their names while those are free.
std::optional<records::Change> take_back_deleted(const records::Change& c, std::string& why) {
    std::vector<std::string> names;
    try {
        names = records::kept_names(c.kept);
    } catch (const files::FileError& e) {
        why = e.what();
        return std::nullopt;
    }
    for (const std::string& name : names)
        if (file_there(name)) return std::nullopt;
    // A name taken in the moment since the look above: what was put back goes back again.
    std::vector<std::string> put;
    const auto take_back_what_was_put = [&] {
        for (const std::string& back : put) (void)records::take_back_into(c.kept, back);
    };
    try {
        for (const std::string& name : names) {
            if (!records::put_back(c.kept, name)) {
                take_back_what_was_put();
                return std::nullopt;
            }
            put.push_back(name);
        }
    } catch (const files::FileError&) {
        take_back_what_was_put();
        throw;
    }
    records::Change undone{c.file, 0, "undone: " + c.what, {}, {}, "", "", false};
    return undone;
}

}  // namespace

int undo_changes(long count, const std::function<void(const std::string&)>& print,
                 const std::function<void(const std::string&)>& report) {
    const std::vector<std::string> lines = records::journal_lines();
    long done = 0;
    for (std::size_t i = lines.size(); i > 0 && done < count; --i, ++done) {
        const std::optional<records::JournalLine> line = records::read_journal_line(lines[i - 1]);
        if (!line) {
            report(std::string(records::journal_name) + ": line " + std::to_string(i) +
                   " cannot be read");
            return 1;
        }
        const records::Change& c = line->change;
        std::string why;
        std::optional<records::Change> undone;
        const JournalTurn turn;
        if (!c.undoable) {
            why = "nothing is kept to undo it with";
        } else if (!c.kept.empty()) {
            undone = c.left.empty() ? take_back_deleted(c, why) : take_back_pass(c, why);
        } else if (c.record == 0) {
            undone = take_back_contents(c);
        } else {
            undone = take_back_record(c);
        }
        if (!undone) {
            report("cannot undo: " + subject(c) +
                   (why.empty() ? " has changed since" : ": " + why));
            return 1;
        }
        record_change(*undone);
        print("undone: " + c.file + " " + (c.record > 0 ? std::to_string(c.record) : "-") + " " +
              c.what);
    }
    if (done == 0 && count > 0) {
        report("cannot undo: no change is recorded");
        return 1;
    }
    return 0;
}

}  // namespace caretaker
