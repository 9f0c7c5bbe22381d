// The character-file operations: find by the full 25-character name, the current record, and
// removal through the durable rewrite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "records/character_file.h"
#include "records/field.h"
#include "util/record_bytes.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// A record whose every byte says which character it is, so any mix-up shows.
std::string character(const std::string& name, int id) {
    Character c;
    c.first_name = "first " + std::to_string(id);
    c.name = name;
    c.gold = id * 1000;
    c.status = id;
    c.spare_text = "spare " + std::to_string(id);
    return testutil::character_bytes(c);
}

// Record n of the result gets id n, counted from 1, so its gold is n * 1000. Two records of the
// same name therefore still differ: in BOBBY, BOB, ANN, BOB the two BOBs hold 2000 and 4000.
std::string file_of(const std::vector<std::string>& names) {
    std::string bytes;
    for (std::size_t i = 0; i < names.size(); ++i)
        bytes += character(names[i], static_cast<int>(i) + 1);
    return bytes;
}

class CharacterFileTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    // Declared after dir because it is built from dir's path, and so destroyed before it. The
    // tests name their files relative to this directory.
    testutil::InDirectory in{dir.path()};
    // current_record is a global that outlives a test, so a record left selected here would still
    // be current in the next one.
    void TearDown() override { current_record = CurrentRecord(); }
};

TEST_F(CharacterFileTest, FindByFullName) {
    write_file("player.dat", file_of({"BOBBY", "BOB", "ANN", "BOB"}));
    struct Case {
        std::string name;
        long number;  // 0: not found
    } cases[] = {
        {testutil::padded("BOB", 25), 2},  // the first BOB, not BOBBY, not the later BOB
        {"BOB", 2},                        // a shorter text is taken as its 25-character field
        {testutil::padded("BOBBY", 25), 1},
        {"BO", 0},
        {" BOB", 0},
        {"ann", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_by_name("player.dat", c.name), c.number != 0) << c.name;
        // A search that fails must also clear what the previous case found: BO comes right after
        // the hit on BOBBY, so a record left over from it would show here.
        EXPECT_EQ(current_record.file.has_value(), c.number != 0);
        if (c.number) {
            EXPECT_EQ(current_record.held.number, c.number) << c.name;
            EXPECT_EQ(current_record.character.gold, c.number * 1000);
        }
    }
}

TEST_F(CharacterFileTest, SaveCurrentRecordWritesOnlyItsRecord) {
    write_file("sysbunch.dat", file_of({"A", "B", "C"}));
    ASSERT_TRUE(find_by_name("sysbunch.dat", "B"));
    current_record.character.gold = -7;
    save_current_record();
    std::string expected = file_of({"A", "B", "C"});
    // 205 steps over A's record and 69 is where gold lies within B's, so the four bytes at 274 are
    // the only ones allowed to differ.
    put_int32(expected, 205 + 69, -7);
    EXPECT_EQ(read_file("sysbunch.dat"), expected);

    current_record = CurrentRecord();
    EXPECT_THROW(save_current_record(), std::logic_error);
}

TEST_F(CharacterFileTest, ReadAndAppendRecords) {
    RecordFile file("player.dat", Character::size);
    // The next free number is the count plus one. This write takes the count by file name and gets
    // 1; the next asks the open file and gets 2.
    write_record(file, count_records("player.dat") + 1, Character::decode(character("X", 1)));
    write_record(file, file.count() + 1, Character::decode(character("Y", 2)));
    EXPECT_EQ(testutil::character_bytes(read_record(file, 2)), character("Y", 2));
    file.close();
    EXPECT_EQ(read_file("player.dat"), file_of({"X", "Y"}));
}

TEST_F(CharacterFileTest, RemoveByNameKeepsOrder) {
    struct Case {
        std::vector<std::string> before;
        std::string removed;
        std::vector<int> kept;  // the former record numbers, in order
    } cases[] = {
        {{"ONLY"}, "ONLY", {}},
        {{"A", "B", "C", "D", "E"}, "C", {1, 2, 4, 5}},
        {{"A", "B", "C", "D", "E"}, "A", {2, 3, 4, 5}},
        {{"A", "B", "C", "D", "E"}, "E", {1, 2, 3, 4}},
        {{"DUP", "X", "DUP"}, "DUP", {2}},  // every record of that name goes
        {{"A", "B"}, "NOBODY", {1, 2}},
        {{"BOBBY", "BOB"}, "BOB", {1}},
        {{}, "A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        const std::string before = file_of(c.before);
        write_file("player.dat", before);
        remove_by_name("player.dat", c.removed);
        std::string expected;
        // Record numbers start at 1, so record 4 starts at byte 3 * 205 = 615. Slicing the
        // original bytes also checks that kept records are unchanged, not just present.
        for (int n : c.kept) expected += before.substr((n - 1) * 205, 205);
        EXPECT_EQ(read_file("player.dat"), expected);
        EXPECT_FALSE(fs::exists("temp.dat"));
    }
}

TEST_F(CharacterFileTest, RemoveOnMissingFileLeavesItEmpty) {
    remove_by_name("player.dat", "A");
    EXPECT_EQ(read_file("player.dat"), "");
    EXPECT_FALSE(fs::exists("temp.dat"));
}

// The scratch file is emptied first: records of an interrupted removal never come back.
TEST_F(CharacterFileTest, RemoveIgnoresStaleScratchFile) {
    for (const char* stale : {"temp.dat", "TEMP.DAT"}) {
        write_file(stale, file_of({"GHOST", "GHOST2"}));
        write_file("player.dat", file_of({"A", "B"}));
        remove_by_name("player.dat", "A");
        EXPECT_EQ(read_file("player.dat"), file_of({"A", "B"}).substr(205));
        EXPECT_FALSE(fs::exists(stale)) << stale;
        // The one entry left is player.dat. Counting entries also catches a scratch file left
        // under a spelling the line above doesn't test.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    }
}

TEST_F(CharacterFileTest, RemoveKeepsNameSpellingAndPermissions) {
    write_file("PLAYER.DAT", file_of({"A", "B"}));
    ::chmod("PLAYER.DAT", 0641);
    // Asked for in lower case while the disk has upper case: the rewrite has to replace the file
    // found, not create a second one beside it.
    remove_by_name("player.dat", "B");
    ASSERT_TRUE(fs::exists("PLAYER.DAT"));
    EXPECT_FALSE(fs::exists("player.dat"));
    struct stat st;
    ASSERT_EQ(::stat("PLAYER.DAT", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0641u);
    EXPECT_EQ(read_file("PLAYER.DAT"), file_of({"A"}));
}

TEST_F(CharacterFileTest, RemoveCarriesPartialTail) {
    write_file("player.dat", file_of({"A", "B", "C"}) + "torn");
    remove_by_name("player.dat", "B");
    const std::string all = file_of({"A", "B", "C"});
    // The file is 3 * 205 + 4 = 619 bytes, so the last 4 form no whole record. B fills bytes 205
    // to 409; what follows it, tail included, moves up.
    EXPECT_EQ(read_file("player.dat"), all.substr(0, 205) + all.substr(410) + "torn");
}

// The current record's file is replaced by a removal; saving into the old, unlinked file
// would lose the change without a word.
TEST_F(CharacterFileTest, RemoveReleasesCurrentRecordOfThatFile) {
    write_file("player.dat", file_of({"A", "B"}));
    write_file("sysbunch.dat", file_of({"S"}));
    ASSERT_TRUE(find_by_name("sysbunch.dat", "S"));
    remove_by_name("player.dat", "A");
    EXPECT_TRUE(current_record.file.has_value()) << "another file's record stays";
    ASSERT_TRUE(find_by_name("player.dat", "B"));
    // A is already gone, so this removal matches nothing, and the name is spelled differently from
    // the one searched. The current record must be released all the same.
    remove_by_name("PLAYER.DAT", "A");
    EXPECT_FALSE(current_record.file.has_value());
    EXPECT_THROW(save_current_record(), std::logic_error);
}

}  // namespace
}  // namespace records
