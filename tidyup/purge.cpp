/*
 * Deletes the day files of other days from one listing of the directory, then opens today's so
 * that it exists. Both halves report their own file errors, so a failed listing still lets today's
 * file be made.
 */
#include <string>
#include <vector>

#include "files/file.h"
#include "files/file_names.h"
#include "records/record_file.h"
#include "records/remove_file.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace tidyup {

bool purge_day_files(const std::string& today, const Report& report, const Tell& tell) {
    bool all = true;
    // Without lower case here, a `today` spelled in capitals would match no day name and its own
    // file would be deleted.
    const std::string keep = files::lower_case(today);
    try {
        const std::vector<std::string> entries = files::directory_entries();
        for (int day = 1; day <= 31; ++day) {
            const std::string name = records::day_file_name(day);
            if (name == keep) continue;
            // A missing day file is no error; every spelling of the name goes.
            for (const std::string& entry : entries) {
                if (files::lower_case(entry) != name) continue;
                // Caught per entry, so one file that cannot be removed leaves the loop running for
                // the others.
                try {
                    records::remove_entry(entry);
                    if (tell) tell("deleted " + entry);
                } catch (const files::FileError& e) {
                    report(e);
                    all = false;
                }
            }
        }
    } catch (const files::FileError& e) {
        report(e);
        all = false;
    }
    try {
        // Looked up before the open below, which creates a missing file.
        const bool there = !files::all_spellings(today).empty();
        records::RecordFile file(today, records::TextLine::size, records::Access::read_only);
        if (tell && !there) tell("created " + file.name());
        file.close();
    } catch (const files::FileError& e) {
        report(e);
        all = false;
    }
    return all;
}

}  // namespace tidyup
