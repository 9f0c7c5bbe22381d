// Record 1 of a record file replaced through a scratch file (pl2.dat through pl2.tmp): the
// rest kept byte for byte, a short original replaced whole, a missing one made only by the
// rename, a link's far end rewritten, and a link to a missing file refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/file.h"
#include "records/rewrite.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// Puts one 205-byte record at the head of a record file through replace_first_record and checks
// the listing, bytes and mode that result. The new record is all 'N', while the old ones are
// filled with 'o' and 'b', so a byte from the wrong source shows up. Each test makes its own
// temporary directory and enters it before the call, because the names passed are relative.
const std::string first(205, 'N');

// Entries are listed without following links, so a link whose target is gone still counts. The
// order is sorted, as the directory gives none.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ReplaceFirstRecord, KeepsTheRestAndReplacesAShortOriginalWhole) {
    testutil::TempDir dir;
    testutil::InDirectory in(dir.path());
    const std::pair<std::string, std::string> cases[] = {
        {std::string(205, 'o') + std::string(205, 'b') + "tail",
         first + std::string(205, 'b') + "tail"},
        {std::string(205, 'o'), first},
        // More than a block of 1 MiB: streamed rather than read whole.
        {std::string(205, 'o') + std::string(205 * 5200, 'b') + "tail",
         first + std::string(205 * 5200, 'b') + "tail"},
        {"abc", first},  // less than one record: all of it was record 1's place
        {"", first},
    };
    for (const auto& [before, after] : cases) {
        write_file(dir / "PL2.DAT", before);
        ::chmod((dir / "PL2.DAT").c_str(), 0640);
        replace_first_record("pl2.dat", "pl2.tmp", first);
        EXPECT_EQ(names(dir.path()), std::vector<std::string>{"PL2.DAT"});
        EXPECT_EQ(read_file(dir / "PL2.DAT"), after);
        EXPECT_EQ(fs::status(dir / "PL2.DAT").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
}

TEST(ReplaceFirstRecord, MissingFileIsMadeByTheRenameUnderTheUmask) {
    testutil::TempDir dir;
    testutil::InDirectory in(dir.path());
    // 0666 under mask 027 gives 0640, where the common 022 would give 0644, so the mode checked
    // below shows that the mask was applied.
    const mode_t old_mask = ::umask(027);
    replace_first_record("pl2.dat", "pl2.tmp", first);
    ::umask(old_mask);
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"pl2.dat"});
    EXPECT_EQ(read_file(dir / "pl2.dat"), first);
    EXPECT_EQ(fs::status(dir / "pl2.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceFirstRecord, LinkedFileIsRewrittenAtItsEndAndALinkToNothingRefused) {
    testutil::TempDir root;
    fs::create_directory(root / "game");
    fs::create_directory(root / "node");
    testutil::InDirectory in(root / "game");
    // 209 bytes in all: the first 205 are replaced and "tail" stays.
    write_file(root / "node" / "pl2.dat", std::string(205, 'o') + "tail");
    fs::create_symlink(root / "node" / "pl2.dat", root / "game" / "pl2.dat");
    replace_first_record("pl2.dat", "pl2.tmp", first);
    EXPECT_TRUE(fs::is_symlink(root / "game" / "pl2.dat"));
    EXPECT_EQ(read_file(root / "node" / "pl2.dat"), first + "tail");
    EXPECT_EQ(names(root / "node"), std::vector<std::string>{"pl2.dat"});

    // The link in game now points at nothing, though it is still an entry there.
    fs::remove(root / "node" / "pl2.dat");
    try {
        replace_first_record("pl2.dat", "pl2.tmp", first);
        // FAIL leaves the test at once, so the checks after the catch run only when the error was
        // thrown.
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "pl2.dat: is a link to a missing file");
    }
    // Neither the link's target nor a scratch file was made in node, and game holds just the link.
    EXPECT_TRUE(names(root / "node").empty());
    EXPECT_EQ(names(root / "game"), std::vector<std::string>{"pl2.dat"});
}

// A record 1 that already holds the bytes is left as it is (no new file: the inode stays);
// the file is what counts, so a record 1 another program changed meanwhile, or one that
// differs only in its last byte, is written again.
TEST(ReplaceFirstRecord, SameBytesAreNotWrittenAgainButAChangeInTheFileIs) {
    testutil::TempDir dir;
    testutil::InDirectory in(dir.path());
    const auto inode = [&] {
        struct stat st;
        EXPECT_EQ(::stat((dir / "pl2.dat").c_str(), &st), 0);
        return st.st_ino;
    };
    const std::string rest = std::string(205, 'b') + "tail";
    write_file(dir / "pl2.dat", first + rest);
    const ino_t written = inode();
    replace_first_record("pl2.dat", "pl2.tmp", first);
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(read_file(dir / "pl2.dat"), first + rest);

    const std::string changed[] = {std::string(205, 'o'), std::string(204, 'N') + "o", "N"};
    for (const std::string& other : changed) {
        write_file(dir / "pl2.dat", other + (other.size() == 205 ? rest : ""));
        const ino_t before = inode();
        replace_first_record("pl2.dat", "pl2.tmp", first);
        EXPECT_NE(inode(), before);
        EXPECT_EQ(read_file(dir / "pl2.dat"), first + (other.size() == 205 ? rest : ""));
    }
}

}  // namespace
}  // namespace records
