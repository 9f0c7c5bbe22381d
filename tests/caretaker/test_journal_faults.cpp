// caretaker's own changes in place and caretaker --undo of an edit, killed at every write and
// flush, through strace: the game file holds the old state or the new one, never less, and the
// journal its lines and at most one more, whole, only once the change is on disk.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "records/fault_support.h"
#include "util/record_bytes.h"
#include "util/temp_dir.h"

namespace {

// Base64 (RFC 4648), written here on its own.
std::string base64(const std::string& bytes) {
    // The 64 digits stand in value order, so a six-bit value indexes its own digit. The three
    // bytes of "BOB", 42 4F 42 in hex, split into 16, 36, 61 and 2, giving "Qk9C".
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Each step packs up to three bytes into the low 24 bits, the first one highest; bytes
        // past the end stay zero. The cast to unsigned char matters where char is signed: a byte
        // of 0x80 or more would otherwise be sign-extended and spoil the bits above it.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        // One byte left over gives two digits and "==", two give three digits and "=". A 205-byte
        // record is 68 groups and one byte, so it ends in "=="; a 75-byte line divides evenly and
        // has no padding.
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// Each round starts from the edited file and its one journal line, and kills the undo at the k-th
// call of one kind. k grows until a run ends without being killed, which is then checked as a
// complete undo.
TEST(JournalFaults, UndoKilledAnywhereLeavesTheChangeOrItsUndo) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    // A character (Name at 25, Gold on hand at 69) whose gold went from 100 to 9000.
    const std::string before = testutil::RecordBytes(205)
                                   .text(0, 25, "first")
                                   .text(25, 25, "BOB")
                                   .int32(69, 100)
                                   .raw(73, std::string(132, '\0'))
                                   .raw(50, std::string(19, ' '))
                                   .bytes();
    // The two states differ only in the four bytes at 69, so comparing whole files also catches a
    // write that reached only some of them.
    std::string after = before;
    after.replace(69, 4, testutil::le32(9000));
    const std::string journal =
        "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 1 \"BOB\" "
        "Gold on hand: 100 -> 9000 #" +
        base64(before) + " " + base64(after) + "\n";
    const std::vector<std::string> command = {ORVANE_BIN_DIR "/caretaker", "--undo"};

    int points = 0;
    for (const char* call : {"pwrite64", "write", "fdatasync", "fsync"}) {
        // The loop has no bound of its own: it ends when the program makes fewer than k such calls
        // and so is not killed.
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(call) + " #" + std::to_string(k));
            // Both directories are new in each round, so nothing a killed run left reaches the
            // next. The strace log goes in the second, apart from the game files.
            testutil::TempDir dir, logs;
            testutil::write_file(dir / "player.dat", after);
            testutil::write_file(dir / "changes.log", journal);
            const std::string log = (logs / "log").string();
            // Tracing is limited to the one call under test, and the injection sends SIGKILL at
            // its k-th occurrence.
            std::vector<std::string> argv = {
                "strace",
                "-f",
                "-o",
                log,
                "-e",
                std::string("trace=") + call,
                "-e",
                std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(k)};
            argv.insert(argv.end(), command.begin(), command.end());
            const testutil::RunResult r = testutil::run_program(argv, dir.path());
            // Whether the kill happened is read from strace's own log, which tells a killed run
            // from one that ended by itself.
            const bool killed =
                testutil::read_file(log).find("+++ killed by SIGKILL") != std::string::npos;
            const std::string now = testutil::read_file(dir / "player.dat");
            const std::string lines = testutil::read_file(dir / "changes.log");
            EXPECT_TRUE(now == after || now == before) << "neither the change nor its undo";
            // This has to be an ASSERT: the substr below throws if the file is shorter than the
            // old journal.
            ASSERT_EQ(lines.compare(0, journal.size(), journal), 0) << "a journal line lost";
            const std::string added = lines.substr(journal.size());
            // No added line is acceptable after a kill, even with the undo already in the file,
            // since the kill may fall between the two. The reverse, a line without its change, is
            // not.
            if (!added.empty()) {
                EXPECT_EQ(added.back(), '\n') << "a torn journal line: " << added;
                EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
                EXPECT_EQ(now, before) << "the undo journaled before it was made";
            }
            if (!killed) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(now, before);
                EXPECT_FALSE(added.empty());
                break;
            }
            ++points;
        }
    }
    std::cout << points << " kill points\n";
    // Without a minimum, a program that failed to make these calls would leave the kill checks
    // with nothing to test.
    EXPECT_GE(points, 4) << "the kills never reached the undo's writes";
}

// A character: first name 0/25, Name 25/25, Gold on hand at 69, the rest as the layout leaves it.
std::string character(const std::string& name) {
    return testutil::RecordBytes(205)
        .text(0, 25, "first")
        .text(25, 25, name)
        .int32(69, 100)
        .raw(73, std::string(132, '\0'))
        .raw(50, std::string(19, ' '))
        .bytes();
}

// A line of the wall: 75 characters, blank-padded.
std::string wall_line(const std::string& text) {
    // The text must not exceed 75 characters: the unsigned subtraction would wrap and the string
    // constructor throw.
    return text + std::string(75 - text.size(), ' ');
}

// Same method as for the undo, over three kinds of change. For the appended line the file may hold
// 75 bytes or 150, nothing between.
TEST(JournalFaults, AnEditKilledAnywhereLeavesTheOldOrNewFileAndNoneOrAWholeLine) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    std::string rich = character("BOB");
    rich.replace(69, 4, testutil::le32(9000));
    const struct {
        const char* name;
        const char* editor;
        const char* keys;
        const char* file;
        std::string old_bytes, new_bytes;
        std::string line;  // the journal line after "TIME USER "
    } cases[] = {
        {"a record edited in place", "player", "\r22222\r9000\r", "player.dat", character("BOB"),
         rich,
         "caretaker player.dat 1 \"BOB\" Gold on hand: 100 -> 9000 #" + base64(character("BOB")) +
             " " + base64(rich)},
        {"a line replaced in place", "wall", "Ea replacement of twenty\r", "wall.dat",
         wall_line("-old wall line"), wall_line("-a replacement of twenty"),
         "caretaker wall.dat 1 replaced \"-old wall line\" with \"-a replacement of twenty\" #" +
             base64(wall_line("-old wall line")) + " " +
             base64(wall_line("-a replacement of twenty"))},
        {"a line appended", "wall", "Aa line of twenty and more\r", "wall.dat", wall_line("-first"),
         wall_line("-first") + wall_line("a line of twenty and more"),
         "caretaker wall.dat 2 added \"a line of twenty and more\" #- " +
             base64(wall_line("a line of twenty and more"))},
    };
    for (const auto& c : cases) {
        int points = 0;
        for (const char* call : {"pwrite64", "write", "fdatasync", "fsync"}) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(std::string(c.name) + ": " + call + " #" + std::to_string(k));
                testutil::TempDir dir, logs;
                testutil::copy_installation_files(dir.path());
                // Written after the installation files are copied, so that the case's own bytes
                // replace any file of that name.
                testutil::write_file(dir / c.file, c.old_bytes);
                const std::string log = (logs / "log").string();
                const testutil::RunResult r = testutil::run_program(
                    {"strace", "-f", "-o", log, "-e", std::string("trace=") + call, "-e",
                     std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(k),
                     ORVANE_BIN_DIR "/edit_probe", c.editor, c.keys},
                    dir.path());
                const bool killed =
                    testutil::read_file(log).find("+++ killed by SIGKILL") != std::string::npos;
                const std::string now = testutil::read_file(dir / c.file);
                // A kill may come before the journal is created, so a missing file counts as an
                // empty one.
                const std::string lines = std::filesystem::exists(dir / "changes.log")
                                              ? testutil::read_file(dir / "changes.log")
                                              : "";
                EXPECT_TRUE(now == c.old_bytes || now == c.new_bytes)
                    << "neither the old file nor the new one";
                if (!lines.empty()) {
                    EXPECT_EQ(lines.back(), '\n') << "a torn journal line: " << lines;
                    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
                    // TIME (25 characters), a blank, USER, a blank, the rest.
                    const std::size_t user_end = lines.find(' ', 26);
                    // With a user "sysop", the name takes positions 26 to 30, the blank is at 31
                    // and the comparison starts at 32. Time and user are cut off because they vary
                    // by run and machine. If no blank is found, the whole line is compared and the
                    // mismatch shows it.
                    EXPECT_EQ(lines.substr(user_end == std::string::npos ? 0 : user_end + 1),
                              c.line + "\n");
                    EXPECT_EQ(now, c.new_bytes) << "the change journaled before it was made";
                }
                // The first run that outlives its k must have done everything: clean exit, new
                // bytes and a journal line.
                if (!killed) {
                    EXPECT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(now, c.new_bytes);
                    EXPECT_FALSE(lines.empty()) << "the change was not journaled";
                    break;
                }
                ++points;
            }
        }
        std::cout << c.name << ": " << points << " kill points\n";
        // The count starts again for each case, so one with many kill points cannot hide another
        // with too few.
        EXPECT_GE(points, 3) << c.name << ": the kills never reached the change's writes";
    }
}

}  // namespace
