// The journal of a change of whole files: the filter pass and the mail pack keep the file as
// it was before they start, and journal the change once it is made.
#pragma once

#include <optional>
#include <string>

#include "records/kept_files.h"

namespace caretaker {

// Keeps `file` (copied when `copy`: the change is made in place) before a pass over it;
// nothing, told once as a journal failure, when it cannot be kept.
std::optional<records::Kept> keep_before_pass(const std::string& kind, const std::string& file,
                                              bool copy);
// The same for the file a rewrite has open and locked, `base` in the open directory `dir`; a
// failure is left in `failed`, to be told once the lock is let go.
std::optional<records::Kept> keep_open_before_pass(const std::string& kind, files::File& file,
                                                   int dir, const std::string& base,
                                                   std::optional<files::FileError>& failed);
// After the pass: journals `what` for the file kept (without an undo part when it could not be
// kept), or, when the pass changed nothing, forgets what was kept. `left` is the fingerprint of
// the file as the pass left it, taken under the pass's lock so that a write made after the pass
// counts as a change since ("" for a file the pass left missing).
void record_pass(const std::optional<records::Kept>& kept, const std::string& file,
                 const std::string& what, bool changed, const std::string& left);

// After the files kept have been deleted: journals `what` for `file` ("-" for several).
void record_deletion(const records::Kept& kept, const std::string& file, const std::string& what);

}  // namespace caretaker
