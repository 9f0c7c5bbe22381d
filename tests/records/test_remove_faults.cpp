// remove_by_name cut short or failing at every system call of its rewrite, through strace.
#include <gtest/gtest.h>

#include <iostream>

#include "records/character.h"
#include "records/fault_support.h"
#include "util/record_layouts.h"

namespace {

const std::vector<std::string> rewrite_calls = {"openat",     "read",       "write",  "fsync",
                                                "close",      "rename",     "fchmod", "unlink",
                                                "newfstatat", "getdents64", "fcntl"};

std::string character(const std::string& name, int id) {
    records::Character c;
    c.name = name;
    c.gold = id;
    return testutil::character_bytes(c);
}

TEST(RemoveFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) GTEST_SKIP() << why;
    faults::RewriteCase c;
    c.command = {ORVANE_BIN_DIR "/remove_probe", "player.dat", "B"};
    c.program = "remove_probe";
    c.file = "player.dat";
    c.scratch = "temp.dat";
    c.old_bytes = character("A", 1) + character("B", 2) + character("C", 3) + character("B", 4);
    c.new_bytes = character("A", 1) + character("C", 3);
    const int points = faults::run_matrix(c, rewrite_calls);
    std::cout << points << " fault points\n";
}

}  // namespace
