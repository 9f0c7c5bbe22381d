/*
 * Packs the mail file, keeping each record whose From field is not blank, and runs the purge and
 * the pack in turn.
 */
#include "files/file_error.h"
#include "records/field.h"
#include "records/mail.h"
#include "records/rewrite.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace tidyup {

long pack_mail() {
    using records::Mail;
    return records::rewrite_records("mail.dat", "tmail.tmp", Mail::size, [](std::string_view m) {
        return !records::is_blank(m.substr(Mail::from_offset, Mail::name_width));
    });
}

bool run(const Report& report) {
    bool all = purge_day_files(records::day_file_name(), report);
    try {
        // Exceptions other than files::FileError pass through run() to main().
        pack_mail();
    } catch (const files::FileError& e) {
        report(e);
        all = false;
    }
    return all;
}

}  // namespace tidyup
