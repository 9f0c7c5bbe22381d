// The maintenance run: delete the day files of every day but today, then pack the mail file,
// dropping the messages whose From field is blank. A failure is reported and the run goes on
// with the rest of its work.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tidyup {

// Told of each failure (a files::FileError) as it happens.
using Report = std::function<void(const std::exception& failure)>;

// Deletes 01.dat to 31.dat (any spelling) except `today`, which is created empty if missing.
// A file that cannot be deleted is reported and the others still go; returns whether all went.
bool purge_day_files(const std::string& today, const Report& report);
// Rewrites mail.dat without its deleted messages, through tmail.tmp; returns the number kept.
// File errors throw files::FileError.
long pack_mail();
// The whole run: the purge for records::day_file_name(), then the pack, whatever the purge
// met. Returns whether everything succeeded.
bool run(const Report& report);

// ORVANE_LOCK_SECONDS: how long a lock another program holds is waited for, a whole number
// of 1 or more; unset or anything else is 60. A longer limit is held to about 31 years.
long lock_limit(const char* value);
// From now on a lock wait longer than that limit ends with the files::FileError "FILE: still
// in use after N s; not changed", reported and passed over as any other failure.
void give_up_lock_waits();

// When started as root, becomes the owner of the current directory (the game directory),
// with that user's groups, unless the owner is root; throws std::runtime_error when it cannot.
void become_directory_owner();

}  // namespace tidyup
