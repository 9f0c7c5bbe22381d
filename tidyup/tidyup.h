// The maintenance run: delete the day files of every day but today, then pack the mail file,
// dropping the messages whose From field is blank. File errors throw records::FileError.
#pragma once

#include <string>

namespace tidyup {

// Deletes 01.dat to 31.dat (any spelling) except `today`, which is created empty if missing.
void purge_day_files(const std::string& today);
// Rewrites mail.dat without its deleted messages, through tmail.tmp; returns the number kept.
long pack_mail();
// The whole run: the purge for records::day_file_name(), then the pack.
void run();

}  // namespace tidyup
