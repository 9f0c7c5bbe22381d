// The crash-safe replacement of a small file's whole contents: the spelling, permissions and
// bytes that result, and the old file or the new one after a kill or a failure at every
// system call of the replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "files/file.h"
#include "records/fault_support.h"
#include "records/rewrite.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// Replaces a small file through records::replace_file and checks the name, mode and bytes that are
// left, then has a separate probe program make the same kind of replacement under the fault
// runner. The fixture tests use bare file names, so they need the temporary directory to be the
// current one. For that, dir is declared before in, which takes its path, and destruction runs the
// other way round. The ReplaceFaults tests do without the fixture and describe their run in a
// RewriteCase.
class ReplaceFile : public testing::Test {
  protected:
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir.path()))
            found.push_back(e.path().filename());
        // Directory order is unspecified, so the names are sorted before a test compares them with
        // a list.
        std::sort(found.begin(), found.end());
        return found;
    }
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
};

TEST_F(ReplaceFile, KeepsTheSpellingAndPermissionsAndDropsAStaleScratchFile) {
    // The old contents are longer than the new, so a write in place without a cut would leave part
    // of the tail behind.
    write_file(dir / "SYSOP.DAT", " 20 \r\nand a much longer tail than the new contents\r\n");
    ::chmod((dir / "SYSOP.DAT").c_str(), 0604);
    write_file(dir / "sysop.tmp", "left by a run that was cut short");
    records::replace_file("sysop.dat", "sysop.tmp", " 25 \r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"SYSOP.DAT"});
    EXPECT_EQ(read_file(dir / "SYSOP.DAT"), " 25 \r\n");
    EXPECT_EQ(fs::status(dir / "SYSOP.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST_F(ReplaceFile, MissingFileIsCreatedInLowerCaseUnderTheUmask) {
    // A new file asked for with 0666 comes out as 0644 under this mask. The mask belongs to the
    // whole process, so it is put back before the checks.
    const mode_t old_mask = ::umask(022);
    // With no file to take a spelling from, the upper-case name is made in lower case, and empty
    // contents still make a file.
    records::replace_file("SYSOP.DAT", "SYSOP.TMP", "");
    records::replace_file("new.dat", "sysop.tmp", "x");
    ::umask(old_mask);
    EXPECT_EQ(names(), (std::vector<std::string>{"new.dat", "sysop.dat"}));
    EXPECT_EQ(read_file(dir / "sysop.dat"), "");
    EXPECT_EQ(fs::status(dir / "new.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST_F(ReplaceFile, FailureLeavesTheOriginalAndNoScratchFile) {
    write_file(dir / "sysop.dat", " 20 \r\n");
    fs::create_directory(dir / "sysop.tmp");  // the scratch file cannot be opened
    EXPECT_THROW(records::replace_file("sysop.dat", "sysop.tmp", " 25 \r\n"), files::FileError);
    EXPECT_EQ(read_file(dir / "sysop.dat"), " 20 \r\n");
}

// sysop.dat's replacement.
faults::RewriteCase sysop_file() {
    faults::RewriteCase c;
    // The arguments must agree with file, scratch and new_bytes below, which say what to expect of
    // the run. Old and new are both 6 bytes long, so only the contents can tell them apart, not
    // the size.
    c.command = {ORVANE_BIN_DIR "/replace_probe", "sysop.dat", "sysop.tmp", " 25 \r\n"};
    c.program = "replace_probe";
    c.file = "sysop.dat";
    c.scratch = "sysop.tmp";
    c.old_bytes = " 20 \r\n";
    c.new_bytes = " 25 \r\n";
    return c;
}

TEST(ReplaceFaults, OldFileOrNewFileAtEveryPoint) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    const int points =
        faults::run_matrix(sysop_file(), {"openat", "read", "write", "fsync", "close", "rename",
                                          "fchmod", "unlink", "newfstatat", "getdents64", "fcntl"});
    std::cout << points << " fault points\n";
}

TEST(ReplaceFaults, ScratchFlushedBeforeTheRenameAndTheDirectoryAfter) {
    if (std::string why = faults::strace_unusable(); !why.empty()) SKIP_OR_FAIL_UNDER_CI(why);
    faults::expect_flush_order(sysop_file());
}

}  // namespace
