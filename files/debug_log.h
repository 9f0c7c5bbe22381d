// The debug log for the field: with ORVANE_DEBUG_LOG naming a file, each program appends one
// line per event, "TIME PROGRAM PID KIND DETAIL", TIME the local time to the millisecond
// (2027-01-04T17:05:09.123+01:00). Unset or empty, nothing is opened and an event costs no
// system call. The log is opened once, under the link rule of files::File::open.
#pragma once

#include <string>
#include <string_view>

namespace files::debug_log {

// Opens the log ORVANE_DEBUG_LOG names for appending (made when missing), its lines told as
// `program`'s. "" when the log is open or not asked for; else why it could not be opened
// ("ORVANE_DEBUG_LOG: NAME: REASON; running without a debug log"), and the program runs on
// without it. A relative name is taken in the directory the program starts in.
std::string start(std::string_view program);

// Whether events go to a log.
bool enabled();

// One line of `kind` (key, draw, open, lock, rewrite) with `detail`, its control bytes
// escaped (files/printable.h). One write; a failed write is dropped, and errno is kept.
void event(std::string_view kind, std::string_view detail) noexcept;

}  // namespace files::debug_log
