// The editors' removal of a record (by its number and the bytes it holds) cut short or failing
// at every system call of its rewrite, through strace.
#include <gtest/gtest.h>

#include <iostream>

#include "records/character.h"
#include "records/fault_support.h"
#include "util/record_layouts.h"

namespace {

// Describes one removal as a RewriteCase, holding the command, the file, its scratch name and the
// exact bytes before and after, and gives it to the fault matrix and then to the flush-order
// check. Both tests first ask whether strace can be used here, since without it no fault can be
// set.
const std::vector<std::string> rewrite_calls = {"openat",     "read",       "write",  "fsync",
                                                "close",      "rename",     "fchmod", "unlink",
                                                "newfstatat", "getdents64", "fcntl"};

std::string character(const std::string& name, int id) {
    records::Character c;
    c.name = name;
    c.gold = id;
    return testutil::character_bytes(c);
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// Record 2 of four, one of two named B, removed as the editors remove it.
faults::RewriteCase removal() {
    faults::RewriteCase c;
    c.command = {ORVANE_BIN_DIR "/remove_probe", "player.dat", "2", hex(character("B", 2))};
    c.program = "remove_probe";
    c.file = "player.dat";
    c.scratch = "temp.dat";
    c.old_bytes = character("A", 1) + character("B", 2) + character("C", 3) + character("B", 4);
    c.new_bytes = character("A", 1) + character("C", 3) + character("B", 4);
    return c;
}

TEST(RemoveFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const int points = faults::run_matrix(removal(), rewrite_calls);
    std::cout << points << " fault points\n";
}

// Also with a cut-off record at the end, which is copied last, after the whole ones.
TEST(RemoveFaults, ScratchFlushedBeforeTheRenameAndTheDirectoryAfter) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    faults::RewriteCase c = removal();
    faults::expect_flush_order(c);
    // Seven bytes are no whole record, so they belong in both contents.
    c.old_bytes += "cut off";
    c.new_bytes += "cut off";
    faults::expect_flush_order(c);
}

}  // namespace
