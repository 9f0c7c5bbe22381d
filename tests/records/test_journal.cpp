// The change journal's lines: base64 as RFC 4648 gives it, the line read back field by field,
// lines that are not journal lines, a line that cannot be written whole, and lines appended by
// many processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "files/testing/seams.h"
#include "records/journal.h"
#include "util/temp_dir.h"

namespace {

TEST(JournalBase64, GivesTheVectorsOfTheStandardBothWays) {
    // Lengths 0 to 6 meet each kind of ending twice or more: one byte left over takes two "=", two
    // left over take one, and none left over takes no padding.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(records::base64(bytes), text);
        EXPECT_EQ(records::from_base64(text), std::string(bytes));
    }
    // The bytes 00 FF FE split into the six-bit values 0, 15, 63 and 62, which are A, P, / and +.
    // This covers the last two characters of the alphabet and a zero byte, for which the length
    // must be given.
    EXPECT_EQ(records::base64(std::string("\0\xFF\xFE", 3)), "AP/+");
    // In turn: a length that is no multiple of four, three padding signs, a character outside the
    // alphabet, padding before the last group, and padding with a character after it.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm=v"})
        EXPECT_FALSE(records::from_base64(bad)) << bad;
}

TEST(JournalLines, AreReadBackFieldByField) {
    // The text between the record number and the " #" is free and may hold blanks, quotes and
    // colons. After the "#" come the states before and after in base64: QUJD is ABC and QUJE is
    // ABD.
    const auto edit = records::read_journal_line(
        "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4 \"TILLY FERNWEATHER\" Gold on "
        "hand: 250 -> 9000 #QUJD QUJE");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->time, "2027-01-04T15:30:02+01:00");
    EXPECT_EQ(edit->user, "sysop");
    EXPECT_EQ(edit->program, "caretaker");
    EXPECT_EQ(edit->change.file, "player.dat");
    EXPECT_EQ(edit->change.record, 4);
    EXPECT_EQ(edit->change.what, "\"TILLY FERNWEATHER\" Gold on hand: 250 -> 9000");
    EXPECT_EQ(edit->change.before, "ABC");
    EXPECT_EQ(edit->change.after, "ABD");

    // The "-" in place of the second state means there is none, so after stays empty as an
    // optional and is not an empty string. The user may be a bare number, and the zone may lie
    // west of UTC with a half hour.
    const auto removed = records::read_journal_line(
        "2027-01-04T15:32:45-05:30 1001 caretaker player.dat 7 \"GRUNDOK\" removed #QUJD -");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->user, "1001");
    EXPECT_EQ(removed->change.before, "ABC");
    EXPECT_FALSE(removed->change.after);

    // A "-" for the record reads as 0. A first state that starts with changes.d/ is a path, not
    // base64, and is found in kept. The "-" after it leaves left empty.
    const auto reset = records::read_journal_line(
        "2027-01-04T15:34:00+01:00 sysop caretaker - - game reset: mail.dat wall.dat "
        "#changes.d/reset-20270104-153400 -");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->change.file, "-");
    EXPECT_EQ(reset->change.record, 0);
    EXPECT_EQ(reset->change.kept, "changes.d/reset-20270104-153400");
    EXPECT_EQ(reset->change.left, "");

    // A name holding " #" does not end the readable part: the last one does.
    const auto hash = records::read_journal_line(
        "2027-01-04T15:34:00+01:00 sysop caretaker wall.dat - filter: 2 lines masked "
        "#changes.d/filter-20270104-153400 150:00112233445566ff");
    ASSERT_TRUE(hash);
    // After a kept path the second word is not base64 either: it is a number, a colon and 16 hex
    // digits, stored as it stands.
    EXPECT_EQ(hash->change.left, "150:00112233445566ff");

    // Without a "#" part the line still reads as a journal line, but the change is marked as one
    // that cannot be undone.
    const auto unkept = records::read_journal_line(
        "2027-01-04T15:34:00+01:00 sysop caretaker - - undone: game reset: mail.dat");
    ASSERT_TRUE(unkept);
    EXPECT_FALSE(unkept->change.undoable);
}

// Each line departs from a valid one in one place, so a rule that is dropped shows up as one
// failing case. Record 0 must be refused when written out, although "-" reads as 0. Two base64
// states must have the same length. A kept path is a single name right under changes.d, and the
// file is a plain name without directories.
TEST(JournalLines, OthersAreNotJournalLines) {
    for (const char* bad : {
             "",
             "2027-01-04 15:30:02 sysop caretaker player.dat 4 x #QUJD QUJE",        // time
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 0 x #QUJD QUJE",  // record 0
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4x x #QUJD QUJE",
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4",               // no change
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4 x #QUJD",       // one state
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4 x #- -",        // none
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4 x #QUJD QUI=",  // 3 and 2
             "2027-01-04T15:30:02+01:00 sysop caretaker player.dat 4 x #QUJD QUJE extra",
             "2027-01-04T15:30:02+01:00 sysop caretaker - - x #changes.d/../etc -",
             "2027-01-04T15:30:02+01:00 sysop caretaker - - x #changes.d/a/b -",
             "2027-01-04T15:30:02+01:00 sysop caretaker /etc/passwd 1 x #QUJD QUJE",
             "2027-01-04T15:30:02+01:00 sysop caretaker ../player.dat 1 x #QUJD QUJE",
             "2027-01-04T15:30:02+01:00 sysop caretaker .. - x #changes.d/pack-1 -",
             "2027-01-04T15:30:02+01:00 sysop caretaker - - x #changes.d/reset-1 12:abc",
         })
        EXPECT_FALSE(records::read_journal_line(bad)) << bad;
}

// A journal line that could be written only in part (a full disk) is cut away again.
TEST(JournalAppend, ALineThatCannotBeWrittenWholeLeavesNoPart) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
    const std::string first = "2027-01-04T15:30:02+01:00 sysop caretaker - - game reset:\n";
    testutil::write_file(dir / "changes.log", first);
    // The whole table of calls is copied so that it can be put back below. EXPECT_THROW catches
    // the exception, so that line is reached.
    const files::SystemCalls saved = files::system_calls;
    // A lambda without captures can use a static variable. It outlives the test, so it is set to 0
    // apart from its definition, for repeated runs.
    static int writes;
    writes = 0;
    files::system_calls.write = [](int fd, const void* data, size_t n) -> ssize_t {
        // The first call really writes half the line and reports that half, as a disk filling up
        // would. The next one fails with ENOSPC.
        if (++writes == 1) return files::real_system_calls.write(fd, data, n / 2);
        errno = ENOSPC;
        return -1;
    };
    records::Change change;
    change.file = "wall.dat";
    change.record = 3;
    change.what = "added \"a line\"";
    change.after = std::string(75, 'x');
    EXPECT_THROW(records::append_journal("caretaker", change), files::FileError);
    files::system_calls = saved;
    // Two calls show that the rest was tried after the short write, and that the failure was not
    // followed by another try.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(testutil::read_file(dir / "changes.log"), first);
}

// Eight processes append 200 lines each at once: every line whole and readable, each
// process's lines in its own order.
TEST(JournalAppend, LinesOfProcessesAtOnceNeverInterleave) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
    constexpr int processes = 8, lines = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < lines; ++i) {
                records::Change c;
                c.file = "player.dat";
                // Numbered from 1, as a line with record 0 would not be read back. The number also
                // tells the parent which process wrote the line.
                c.record = p + 1;
                c.what = "\"P" + std::to_string(p) + "\" Moves: " + std::to_string(i) + " -> x";
                // Each state of 205 bytes becomes 276 base64 characters, so a line is over 550
                // long and a write in pieces would have room to mix with others.
                c.before = std::string(205, static_cast<char>('a' + p));
                c.after = std::string(205, static_cast<char>('A' + p));
                records::append_journal("caretaker", c);
            }
            // The child must end here: it may not go on into the parent's checks, and _exit also
            // skips exit handlers and the flushing of copied output buffers.
            _exit(0);
        }
        children.push_back(pid);
    }
    // The journal is read only after all children have ended with status 0, so the count of 1600
    // below is final.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(status, 0);
    }
    // Starts as true, so the check passes only if journal_lines sets it to false.
    bool torn = true;
    const std::vector<std::string> all = records::journal_lines(&torn);
    EXPECT_FALSE(torn);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(processes * lines));
    // The number each process's next line must carry. Lines of different processes may come in any
    // order, but a lost, doubled or swapped line breaks the count of its own process.
    std::vector<int> next(processes, 0);
    for (const std::string& text : all) {
        const auto line = records::read_journal_line(text);
        ASSERT_TRUE(line) << text;
        const int p = static_cast<int>(line->change.record - 1);
        EXPECT_EQ(line->change.what,
                  "\"P" + std::to_string(p) + "\" Moves: " + std::to_string(next[p]++) + " -> x");
        EXPECT_EQ(line->change.before, std::string(205, static_cast<char>('a' + p)));
    }
}

}  // namespace
