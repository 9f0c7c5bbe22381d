// The maintenance run: delete the day files of every day but today, then pack the mail file,
// dropping the messages whose From field is blank. A failure is reported and the run goes on
// with the rest of its work.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/file.h"

namespace tidyup {

// Told of each failure (a files::FileError) as it happens.
using Report = std::function<void(const std::exception& failure)>;
// Told of each change as it is made ("deleted 05.dat", "created 07.dat", "packed mail.dat:
// 2 of 5 messages dropped"), or by a dry run of each it would make ("would delete 05.dat").
using Tell = std::function<void(const std::string& line)>;

// Deletes 01.dat to 31.dat (any spelling) except `today`, which is created empty if missing.
// A file that cannot be deleted is reported and the others still go; returns whether all went.
bool purge_day_files(const std::string& today, const Report& report, const Tell& tell = {});

// ORVANE_LOCK_SECONDS: how long a lock another program holds is waited for, a whole number
// of 1 or more; unset or anything else is 60. A longer limit is held to about 31 years.
long lock_limit(const char* value);
// From now on a lock wait longer than that limit ends with the files::FileError "FILE: still
// in use after N s; not changed", reported and passed over as any other failure.
void give_up_lock_waits();

struct MailPack {
    long messages = 0;  // the whole records mail.dat held
    long dropped = 0;   // of those, the deleted ones left out
};
// Rewrites mail.dat without its deleted messages, through tmail.tmp. File errors throw
// files::FileError.
MailPack pack_mail();
// "D of N messages dropped", as a pack's line ends.
std::string dropped_text(const MailPack& pack);
// The whole run: the purge for `today` (records::day_file_name() at the start), then the
// pack, whatever the purge met. Returns whether everything succeeded.
bool run(const std::string& today, const Report& report, const Tell& tell = {});
// What run() would do, told line by line, changing nothing. Returns whether every file it
// looked at could be read.
bool dry_run(const std::string& today, const Report& report, const Tell& tell);

// The game directory: `dir` as given, or the current directory when none is, opened under the
// link rule of files/file_links.h. When root runs without `dir` in a directory of root's (so
// that no drop of privileges follows), the way the current directory was reached, the path
// in PWD, is judged by the same rule; when PWD is missing or names another directory, that
// cannot be done and std::runtime_error says so.
files::File open_game_directory(const std::optional<std::string>& dir);
// Whether a directory holding `entries` is a game directory: it holds a file the programs
// use (player.dat, menu1.ans, d01.map, ...), or nothing but day files, mail.dat and tmail.tmp
// (or nothing at all); names in any spelling.
bool is_game_directory(const std::vector<std::string>& entries);
// Throws files::FileError(shown, "not a game directory; nothing was done") unless the current
// directory is one.
void check_game_directory(const std::string& shown);

// When started as root, becomes the owner of the game directory `dir`, with that user's
// groups, unless the owner is root; throws std::runtime_error when it cannot.
void become_directory_owner(const files::File& dir);

}  // namespace tidyup
