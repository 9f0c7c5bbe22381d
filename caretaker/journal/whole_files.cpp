/*
 * Brackets a change of whole files with the journal: the old file is kept before the work, and an
 * entry is written once the outcome is known. The Kept from the first step goes to the second,
 * which names its folder in the entry or discards it.
 */
#include "caretaker/journal/whole_files.h"

#include "caretaker/journal/journal.h"
#include "files/file_names.h"

namespace caretaker {

std::optional<records::Kept> keep_before_pass(const std::string& kind, const std::string& file,
                                              bool copy) {
    try {
        return records::keep_files(kind, {files::resolve_name(file)}, copy);
    } catch (const files::FileError& e) {
        journal_failed(e);
        return std::nullopt;
    }
}

std::optional<records::Kept> keep_open_before_pass(const std::string& kind, files::File& file,
                                                   int dir, const std::string& base,
                                                   std::optional<files::FileError>& failed) {
    try {
        return records::keep_open_file(kind, dir, base, file.name(), file);
    } catch (const files::FileError& e) {
        failed = e;
        return std::nullopt;
    }
}

void record_pass(const std::optional<records::Kept>& kept, const std::string& file,
                 const std::string& what, bool changed, const std::string& left) {
    // Stands before the early return, so that a pass without changes leaves no kept folder behind.
    if (kept && (!changed || kept->names.empty())) records::forget_kept(*kept);
    if (!changed) return;
    records::Change change;
    change.file = files::resolve_name(file);
    change.what = what;
    if (!kept || kept->names.empty()) {
        change.undoable = false;  // journaled all the same, without the means to undo it
    } else {
        change.kept = kept->folder;
        change.left = left;
    }
    record_change(change);
}

void record_deletion(const records::Kept& kept, const std::string& file, const std::string& what) {
    // No names means nothing was deleted that could be brought back, so unlike record_pass this
    // writes no entry.
    if (kept.names.empty()) {
        records::forget_kept(kept);
        return;
    }
    records::Change change;
    // Used as given, not resolved, because "-" is no file name.
    change.file = file;
    change.what = what;
    change.kept = kept.folder;
    record_change(change);
}

}  // namespace caretaker
