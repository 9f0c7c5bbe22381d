// The mail editor's pack cut short or failing at every system call, through strace: the old
// mail.dat or the new one, never less, and a failure reported with the original untouched.
#include <gtest/gtest.h>

#include <iostream>

#include "records/fault_support.h"
#include "records/mail.h"

namespace {

std::string mail(const std::string& to, const std::string& from, char body) {
    records::Mail m;
    m.to = to;
    m.from = from;
    for (auto& line : m.lines) line = std::string(75, body);
    return m.encode();
}

TEST(MailPackFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) GTEST_SKIP() << why;
    faults::RewriteCase c;
    c.command = {ORVANE_BIN_DIR "/mail_pack_probe"};
    c.program = "mail_pack_probe";
    c.file = "mail.dat";
    c.scratch = "tmail.tmp";
    // The editor's pack drops a blank To (a blank From stays).
    c.old_bytes = mail("ANN", "BOB", 'a') + mail("", "CY", 'b') + mail("DI", "", 'c');
    c.new_bytes = mail("ANN", "BOB", 'a') + mail("DI", "", 'c');
    c.setup = [](const std::filesystem::path& dir) { testutil::copy_installation_files(dir); };
    for (const auto& e : std::filesystem::directory_iterator(ORVANE_SOURCE_DIR "/data"))
        if (e.path().extension() == ".ans" || e.path().extension() == ".map")
            c.others.insert(e.path().filename().string());
    const int points = faults::run_matrix(c, {"openat", "read", "write", "fsync", "close", "rename",
                                              "fchmod", "unlink", "newfstatat", "getdents64"});
    std::cout << points << " fault points\n";
}

}  // namespace
