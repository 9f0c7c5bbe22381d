// Record files: counting, reading and writing by number, partial tails, names without case,
// and the errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "files/file.h"
#include "records/character_file.h"
#include "records/record_file.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

class RecordFileTest : public ::testing::Test {
  protected:
    // Must stay above `in`, which is built from its path; members are destroyed in reverse order,
    // so the directory outlives `in`.
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};

    static std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(".")) found.push_back(e.path().filename());
        // directory_iterator gives names in no set order, so they are sorted before being compared
        // with a list.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(RecordFileTest, CountIsWholeRecords) {
    struct Case {
        std::size_t bytes;
        // The count is the size divided by 205, rounded down: 411 bytes are 2 records and one
        // stray byte, and 205 * 7 + 204 = 1639 bytes are still 7.
        long count;
    } cases[] = {{0, 0}, {204, 0}, {205, 1}, {410, 2}, {411, 2}, {205 * 7 + 204, 7}};
    for (const auto& c : cases) {
        write_file("player.dat", std::string(c.bytes, 'x'));
        EXPECT_EQ(count_records("player.dat"), c.count) << c.bytes;
    }
}

TEST_F(RecordFileTest, MissingFileCreatedEmptyInLowerCase) {
    // Counting is enough to create the file, and the name asked for is put in lower case first.
    EXPECT_EQ(count_records("Player.DAT"), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"player.dat"});
    EXPECT_EQ(fs::file_size("player.dat"), 0u);
}

TEST_F(RecordFileTest, ExistingFileMatchedWithoutCase) {
    for (const char* on_disk : {"PLAYER.DAT", "SysBunch.Dat"}) {
        write_file(on_disk, std::string(410, 'x'));
        std::string lower = on_disk == std::string("PLAYER.DAT") ? "player.dat" : "sysbunch.dat";
        EXPECT_EQ(count_records(lower), 2) << on_disk;
        RecordFile file(lower, 205);
        EXPECT_EQ(file.name(), on_disk);
        // With 2 records present, number 3 is the next free one, so the write extends the file
        // from 410 to 615 bytes.
        file.write(3, std::string(205, 'y'));
        file.close();
        EXPECT_EQ(names(), std::vector<std::string>{on_disk}) << "a second file was made";
        EXPECT_EQ(fs::file_size(on_disk), 615u);
        // The next round expects its own file to be the only name in the directory.
        fs::remove(on_disk);
    }
}

TEST_F(RecordFileTest, ReadWriteByNumber) {
    write_file("emonster.dat", std::string(240, 'a') + std::string(240, 'b'));
    RecordFile file("emonster.dat", 240);
    EXPECT_EQ(file.read(2), std::string(240, 'b'));
    EXPECT_EQ(file.read(3), std::string(240, ' ')) << "past the end reads as blanks";
    file.write(1, std::string(240, 'c'));
    file.write(3, std::string(240, 'd'));
    // The file now holds 3 records, so 4 would append, but 5 would leave a gap and is refused. A
    // record of the wrong length is refused too, and neither attempt alters the bytes read back
    // below.
    EXPECT_THROW(file.write(5, std::string(240, 'e')), std::out_of_range);
    EXPECT_THROW(file.write(1, std::string(239, 'e')), std::invalid_argument);
    file.close();
    EXPECT_EQ(read_file("emonster.dat"),
              std::string(240, 'c') + std::string(240, 'b') + std::string(240, 'd'));
}

TEST_F(RecordFileTest, PartialTailUntouchedByOverwriteReplacedByAppend) {
    const std::string tail = "TAIL";
    write_file("rn.dat", std::string(75, 'a') + tail);
    RecordFile file("rn.dat", 75);
    EXPECT_EQ(file.count(), 1);
    // The four tail bytes are not a record: number 2 reads as blanks, not as "TAIL" with padding.
    EXPECT_EQ(file.read(2), std::string(75, ' '));
    file.write(1, std::string(75, 'b'));
    EXPECT_EQ(read_file("rn.dat"), std::string(75, 'b') + tail);
    // Number 2 starts at byte 75, where the tail begins, so the new record covers it and the file
    // ends at 150 bytes.
    file.write(2, std::string(75, 'c'));
    EXPECT_EQ(read_file("rn.dat"), std::string(75, 'b') + std::string(75, 'c'));
}

TEST_F(RecordFileTest, ErrorsNameTheFileAndTheReason) {
    // A directory under the record file's name makes opening fail whatever rights the user has.
    fs::create_directory("player.dat");
    try {
        RecordFile file("player.dat", 205);
        FAIL() << "opened a directory";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "player.dat: Is a directory");
        EXPECT_EQ(e.name(), "player.dat");
        EXPECT_EQ(e.error(), EISDIR);
    }
    // Binding to the base class shows that a handler for std::runtime_error catches a FileError;
    // the const reference keeps the temporary alive for the next line.
    const std::runtime_error& base = files::FileError("mail.dat", ENOENT);
    EXPECT_STREQ(base.what(), "mail.dat: No such file or directory");
}

TEST_F(RecordFileTest, FileMovesAndClosesOnce) {
    files::File a = files::File::open("x.dat", O_RDWR | O_CREAT);
    const int fd = a.fd();
    files::File b = std::move(a);
    // Looking at the moved-from object is intended: it must have given up the descriptor, or two
    // objects would close the same number.
    EXPECT_FALSE(a.is_open());
    EXPECT_EQ(b.fd(), fd);
    b.write("abc");
    b.close();
    EXPECT_FALSE(b.is_open());
    b.close();  // a second close does nothing
    EXPECT_EQ(read_file("x.dat"), "abc");
    // Checked at compile time: a copy would be a second owner of one descriptor.
    static_assert(!std::is_copy_constructible_v<files::File>);
}

}  // namespace
}  // namespace records
