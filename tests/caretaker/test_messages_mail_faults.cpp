// The mail editor's pack cut short or failing at every system call, through strace: the old
// mail.dat or the new one, never less, and a failure reported with the original untouched.
#include <gtest/gtest.h>

#include <iostream>

#include "records/fault_support.h"
#include "util/mail_records.h"

namespace {

using testutil::mail_record;

faults::RewriteCase mail_pack() {
    faults::RewriteCase c;
    c.command = {ORVANE_BIN_DIR "/mail_pack_probe"};
    c.program = "mail_pack_probe";
    c.file = "mail.dat";
    c.scratch = "tmail.tmp";
    // The editor's pack drops a blank To (a blank From stays).
    c.old_bytes =
        mail_record("ANN", "BOB", 'a') + mail_record("", "CY", 'b') + mail_record("DI", "", 'c');
    c.new_bytes = mail_record("ANN", "BOB", 'a') + mail_record("DI", "", 'c');
    c.setup = [](const std::filesystem::path& dir) { testutil::copy_installation_files(dir); };
    for (const auto& e : std::filesystem::directory_iterator(ORVANE_SOURCE_DIR "/data"))
        if (e.path().extension() == ".ans" || e.path().extension() == ".map")
            c.others.insert(e.path().filename().string());
    return c;
}

TEST(MailPackFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const int points =
        faults::run_matrix(mail_pack(), {"openat", "read", "write", "fsync", "close", "rename",
                                         "fchmod", "unlink", "newfstatat", "getdents64"});
    std::cout << points << " fault points\n";
}

TEST(MailPackFaults, ScratchFlushedBeforeTheRenameAndTheDirectoryAfter) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    faults::expect_flush_order(mail_pack());
}

}  // namespace
