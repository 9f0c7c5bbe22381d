// The built tidyup cut short or failing at every system call, through strace; and a real full
// disk on a small tmpfs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <iostream>

#include "records/fault_support.h"
#include "records/field.h"
#include "records/text_line.h"
#include "util/day_files.h"
#include "util/mail_records.h"

namespace {

namespace fs = std::filesystem;

using testutil::mail_record;

faults::RewriteCase mail_pack() {
    faults::RewriteCase c;
    c.command = {ORVANE_BIN_DIR "/tidyup"};
    c.program = "tidyup";
    c.file = "mail.dat";
    c.scratch = "tmail.tmp";
    c.old_bytes =
        mail_record("ANN", "BOB", 'a') + mail_record("ANN", "", 'b') + mail_record("", "CY", 'c');
    c.new_bytes = mail_record("ANN", "BOB", 'a') + mail_record("", "CY", 'c');
    // Another day's news goes in the same run.
    c.setup = [](const fs::path& dir) {
        testutil::write_file(dir / (testutil::today_day_file() == "01.dat" ? "02.dat" : "01.dat"),
                             std::string(75, 'n'));
    };
    for (int d = 1; d <= 31; ++d) c.others.insert(testutil::day_file(d));
    return c;
}

TEST(TidyupFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const int points = faults::run_matrix(
        mail_pack(), {"openat", "read", "write", "fsync", "close", "rename", "fchmod", "unlink",
                      "newfstatat", "getdents64", "fcntl", "fchown"});
    std::cout << points << " fault points\n";
}

TEST(TidyupFaults, ScratchFlushedBeforeTheRenameAndTheDirectoryAfter) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    faults::expect_flush_order(mail_pack());
}

// A real full disk: a small tmpfs filled up after mail.dat, so the packed copy cannot be written.
TEST(TidyupFaults, RealFullDisk) {
    if (geteuid() != 0) SKIP_OR_FAIL_UNDER_CI("mounting a small tmpfs needs root");
    testutil::TempDir dir;
    if (mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0)
        SKIP_OR_FAIL_UNDER_CI(std::string("cannot mount a tmpfs here: ") + strerror(errno));
    std::string old_bytes;
    for (int i = 0; i < 300; ++i) old_bytes += mail_record("ANN", i % 10 ? "BOB" : "", 'x');
    testutil::write_file(dir / "mail.dat", old_bytes);
    // Fill what is left of the disk.
    testutil::write_file(dir / "filler", std::string(512 * 1024, 'f'));
    const std::string today = testutil::today_day_file();
    testutil::write_file(dir / today, "");

    testutil::RunResult r = testutil::run_program({ORVANE_BIN_DIR "/tidyup"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tidyup: tmail.tmp: No space left on device\n");
    EXPECT_EQ(testutil::read_file(dir / "mail.dat"), old_bytes);
    EXPECT_FALSE(fs::exists(dir / "tmail.tmp"));

    // With room again the same run packs.
    fs::remove(dir / "filler");
    r = testutil::run_program({ORVANE_BIN_DIR "/tidyup"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(dir / "mail.dat"), 270u * 500);
    umount(dir.path().c_str());
}

}  // namespace
