/*
 * Packs the mail by passing each record through a filter that counts as it decides, and runs the
 * whole maintenance: purge first, then pack. A file error in the pack is reported and turns the
 * result false, and a failed purge does not stop the pack.
 */
#include "files/file_error.h"
#include "files/file_names.h"
#include "records/field.h"
#include "records/mail.h"
#include "records/rewrite.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace tidyup {

MailPack pack_mail() {
    using records::Mail;
    MailPack pack;
    records::rewrite_records("mail.dat", "tmail.tmp", Mail::size, [&](std::string_view m) {
        ++pack.messages;
        const bool kept = !records::is_blank(m.substr(Mail::from_offset, Mail::name_width));
        if (!kept) ++pack.dropped;
        return kept;
    });
    return pack;
}

std::string dropped_text(const MailPack& pack) {
    return std::to_string(pack.dropped) + " of " + std::to_string(pack.messages) +
           " messages dropped";
}

bool run(const std::string& today, const Report& report, const Tell& tell) {
    bool all = purge_day_files(today, report, tell);
    try {
        // Asked before the pack, because afterwards a missing mail.dat would have been created and
        // could not be told from an old one.
        const bool there = !files::all_spellings("mail.dat").empty();
        const std::string name = files::resolve_name("mail.dat");
        const MailPack pack = pack_mail();
        if (tell) tell(there ? "packed " + name + ": " + dropped_text(pack) : "created " + name);
    } catch (const files::FileError& e) {
        report(e);
        all = false;
    }
    return all;
}

}  // namespace tidyup
