// The profanity filter over a whole line file: each line is read, masked and, when it
// changed, read again, masked and written back under the file's lock at once, and the
// progress bar moves after each line; the file is flushed to disk once at the end.
// The file stays open for the pass and is read in blocks of about 1 MiB, so memory stays
// flat however long it is. The box and the bar are drawn by the caller's dialog.
#pragma once

#include <string>

namespace caretaker::messages {

// Returns the number of lines changed. With `left`, the fingerprint of the file as the pass
// left it is put there, taken under the file's lock once the pass is flushed, so that a
// write after the pass is not counted as the pass's own.
long filter_line_file(const std::string& name, std::string* left = nullptr);

}  // namespace caretaker::messages
