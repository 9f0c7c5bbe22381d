// tidyup --dry-run: the run's own decisions, made over what is there now, each told instead
// of done. Files are only read.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/file_names.h"
#include "records/field.h"
#include "records/mail.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace tidyup {

namespace {

// Expects `today` already in lower case, since it is compared with the names day_file_name gives.
// Returns false only when the directory cannot be listed, and then nothing is told of the purge.
bool plan_purge(const std::string& today, const Report& report, const Tell& tell) {
    std::vector<std::string> entries;
    try {
        entries = files::directory_entries();
    } catch (const files::FileError& e) {
        report(e);
        return false;
    }
    bool today_there = false;
    for (int day = 1; day <= 31; ++day) {
        const std::string name = records::day_file_name(day);
        for (const std::string& entry : entries) {
            // Each spelling counts by itself, so 03.dat and 03.DAT give two lines. Any spelling of
            // today's name is enough to drop the "would create" line.
            if (files::lower_case(entry) != name) continue;
            if (name == today)
                today_there = true;
            else
                tell("would delete " + entry);
        }
    }
    if (!today_there) tell("would create " + today);
    return true;
}

// Counts the messages of mail.dat and those a pack drops, reading it in large blocks.
MailPack count_mail(files::File& mail) {
    using records::Mail;
    // A whole number of records, so none straddles two reads.
    constexpr std::size_t block = 2048 * Mail::size;
    std::string bytes(block, '\0');
    MailPack pack;
    for (std::int64_t at = 0;; at += static_cast<std::int64_t>(block)) {
        const std::size_t got = mail.read_at(at, bytes.data(), block);
        // A partial record at the end of the file is not counted.
        for (std::size_t r = 0; r + Mail::size <= got; r += Mail::size) {
            ++pack.messages;
            if (records::is_blank(
                    std::string_view(bytes).substr(r + Mail::from_offset, Mail::name_width)))
                ++pack.dropped;
        }
        // A short read is taken as the end. With 2049 messages the first read fills the block and
        // the second brings one record; with exactly 2048 the second brings nothing.
        if (got < block) return pack;
    }
}

bool plan_pack(const Report& report, const Tell& tell) {
    try {
        const std::string name = files::resolve_name("mail.dat");
        std::optional<files::File> mail = files::File::open_if_there(name, O_RDONLY);
        if (!mail) {
            tell("would create " + name);
            return true;
        }
        // The run refuses a mail file its owner made read-only.
        if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)
            throw files::FileError(name, errno);
        tell("would pack " + name + ": " + dropped_text(count_mail(*mail)));
        return true;
    } catch (const files::FileError& e) {
        report(e);
        return false;
    }
}

}  // namespace

bool dry_run(const std::string& today, const Report& report, const Tell& tell) {
    const bool purge = plan_purge(files::lower_case(today), report, tell);
    // plan_pack stands first so that && cannot skip it: the mail is looked at even when the purge
    // plan failed.
    return plan_pack(report, tell) && purge;
}

}  // namespace tidyup
