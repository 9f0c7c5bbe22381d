// The hand-off: the name from pltoigm.dat, the character from player.dat, and record 1 of
// pl2.dat written back with the other records kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file.h"
#include "morvakia/clock.h"
#include "morvakia/hand_off.h"
#include "morvakia/random.h"
#include "records/character.h"
#include "util/morvakia_support.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

using testutil::character_bytes;
using testutil::read_file;
using testutil::sample_character;
using testutil::write_file;

// Checks the exchange of a character through files in the current directory, plus the module's
// random source and clock. A name is parsed from text, looked up in the player records, and the
// resulting character is written to the return file. The parsing tests work on strings alone. The
// file tests use this fixture, which gives each one its own temporary directory, because the
// functions under test take no path. Random and clock tests need no files, but the clock's fixed
// value is shared by the whole process.
class HandOff : public testing::Test {
  protected:
    testutil::TempDir dir;
    // Declared after dir because its initializer reads dir.path(). Members are destroyed in
    // reverse order, so this one goes before the directory it was given.
    testutil::InDirectory in_dir{dir.path()};
};

TEST(FirstItem, FollowsTheSequentialInputRules) {
    // Without quotes, leading and trailing blanks are dropped and a comma or line end closes the
    // item. Within quotes, blanks and commas belong to it. Line ends before the first item are
    // skipped, so "\r\n  BOB\r\n" still gives BOB.
    const char* cases[][2] = {{"BOB\r\n", "BOB"},
                              {"  BOB  \r\nother", "BOB"},
                              {"BOB,7\n", "BOB"},
                              {"\"BOB, JR\"\n", "BOB, JR"},
                              {"\"  BOB  \",x", "  BOB  "},
                              {"", ""},
                              {"SIR BOB", "SIR BOB"},
                              {"\r\n  BOB\r\n", "BOB"},
                              {"bob the bold", "bob the bold"}};
    for (const auto& c : cases) EXPECT_EQ(morvakia::first_item(c[0]), c[1]) << c[0];
}

// A bad name comes back as text in refusal, not as an exception. The quoted name has control bytes
// escaped, so ESC appears as \033 in the message.
TEST(ReadHandOff, RefusesANameNoRecordCanHold) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "pltoigm.dat names no player; nothing was handed back"},
        {"\r\n   \r\n", "pltoigm.dat names no player; nothing was handed back"},
        {",BOB", "pltoigm.dat names no player; nothing was handed back"},
        {"\"\"", "pltoigm.dat names no player; nothing was handed back"},
        {std::string(26, 'B'), "pltoigm.dat: the name \"" + std::string(26, 'B') +
                                   "\" is longer than 25 characters; nothing was handed back"},
        {"\x1b[2J" + std::string(25, 'B'), "pltoigm.dat: the name \"\\033[2J" +
                                               std::string(25, 'B') +
                                               "\" is longer than 25 characters; nothing was "
                                               "handed back"},
        // Only the first 80 characters of a longer name are quoted.
        {std::string(80, 'C'), "pltoigm.dat: the name \"" + std::string(80, 'C') +
                                   "\" is longer than 25 characters; nothing was handed back"},
        {std::string(80, 'C') + "DD\r\n", "pltoigm.dat: the name beginning \"" +
                                              std::string(80, 'C') +
                                              "\" is longer than 25 characters; nothing was "
                                              "handed back"},
    };
    for (const auto& [bytes, refusal] : cases) {
        const auto hand_off = morvakia::read_hand_off(bytes);
        EXPECT_EQ(hand_off.refusal, refusal) << bytes;
    }
    // The length is judged after trailing blanks are dropped: 25 letters and 3 blanks make 28
    // characters, yet the name fits. An empty refusal means the name was accepted.
    const auto full = morvakia::read_hand_off(std::string(25, 'B') + "   \r\n");
    EXPECT_EQ(full.name, std::string(25, 'B'));
    EXPECT_EQ(full.refusal, "");
}

TEST_F(HandOff, TakesTheNameAndDeletesTheFile) {
    write_file(dir / "pltoigm.dat", "ALICE\r\n");
    EXPECT_EQ(morvakia::take_hand_off().name, "ALICE");
    EXPECT_FALSE(std::filesystem::exists(dir / "pltoigm.dat"));
}

TEST_F(HandOff, FindsTheNameInAnyCaseOfTheFileName) {
    // The file that was actually found must be deleted, whatever the case of its name.
    write_file(dir / "PLTOIGM.DAT", "ALICE\r\n");
    EXPECT_EQ(morvakia::take_hand_off().name, "ALICE");
    EXPECT_FALSE(std::filesystem::exists(dir / "PLTOIGM.DAT"));
}

TEST_F(HandOff, MissingHandOffFileIsAnErrorNamingIt) {
    try {
        morvakia::take_hand_off();
        // Reached only if nothing was thrown; FAIL then records the failure and returns from the
        // test.
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("pltoigm.dat"), std::string::npos) << e.what();
    }
}

// The hand-off is read up to 64 KiB (65536 bytes); a larger file is refused, naming it.
TEST_F(HandOff, HandOffOfMoreThan64KiBIsRefused) {
    // "ALICE\r\n" is 7 bytes, so 65529 blanks bring the file to exactly 65536, the largest size
    // accepted. The second file has one blank more, 65537 bytes.
    write_file(dir / "pltoigm.dat", "ALICE\r\n" + std::string(65536 - 7, ' '));
    EXPECT_EQ(morvakia::take_hand_off().name, "ALICE");
    write_file(dir / "pltoigm.dat", "ALICE\r\n" + std::string(65536 - 6, ' '));
    try {
        morvakia::take_hand_off();
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "pltoigm.dat: larger than 65536 bytes");
    }
}

TEST_F(HandOff, MatchCountsCaseAndIgnoresTrailingBlanks) {
    // BOBBY and Bob come first, so a prefix match or a match ignoring case would return the wrong
    // record.
    write_file(dir / "player.dat", character_bytes(sample_character("BOBBY")) +
                                       character_bytes(sample_character("Bob")) +
                                       character_bytes(sample_character("BOB")) +
                                       character_bytes(sample_character("BOB")));
    const auto found = morvakia::find_player("BOB");
    ASSERT_TRUE(found);
    // The two BOB records are identical, so this shows that one was found but not which.
    EXPECT_EQ(character_bytes(*found), character_bytes(sample_character("BOB")));
    EXPECT_FALSE(morvakia::find_player("bob"));
    EXPECT_FALSE(morvakia::find_player("BO"));
    EXPECT_FALSE(morvakia::find_player(""));
    // A name longer than the 25 characters a record can hold finds nothing.
    EXPECT_FALSE(morvakia::find_player(std::string(26, 'B')));
}

TEST_F(HandOff, FindsTheFirstOfTwoAndNothingInAnEmptyFile) {
    EXPECT_FALSE(morvakia::find_player("BOB"));  // player.dat created empty
    EXPECT_TRUE(std::filesystem::exists(dir / "player.dat"));
    auto first = sample_character("BOB");
    // Gold is the only difference between the two records, so reading back 1 proves that the first
    // was taken.
    first.gold = 1;
    write_file(dir / "player.dat",
               character_bytes(first) + character_bytes(sample_character("BOB")));
    EXPECT_EQ(morvakia::find_player("BOB")->gold, 1);
}

TEST_F(HandOff, WriteBackReplacesRecordOneOnlyWithStatusZero) {
    const std::string second = character_bytes(sample_character("SECOND"));
    // Four bytes, too few for a record: the write must keep even an incomplete tail unchanged.
    const std::string partial = "tail";
    write_file(dir / "pl2.dat", character_bytes(sample_character("OLD")) + second + partial);
    auto working = sample_character("BOB");
    // A nonzero status shows that the 0 in the file is set by the write, not carried over from the
    // character.
    working.status = 88;
    morvakia::write_back(working);
    std::string expected = character_bytes(working);
    testutil::put_le32(expected, 201, 0);  // Status
    EXPECT_EQ(read_file(dir / "pl2.dat"), expected + second + partial);
}

TEST_F(HandOff, WriteBackCreatesAMissingReturnFile) {
    morvakia::write_back(sample_character("BOB"));
    std::string expected = character_bytes(sample_character("BOB"));
    testutil::put_le32(expected, 201, 0);  // Status
    EXPECT_EQ(read_file(dir / "pl2.dat"), expected);
}

TEST(RandomSource, StartsFromOneFixedStateAndSkipsBySeconds) {
    // All three start alike: a and b are compared value by value, while c stays untouched until
    // the skip of 0.
    morvakia::FixedStateRandom a, b, c;
    for (int i = 0; i < 1000; ++i) {
        const double v = a.next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        ASSERT_EQ(v, b.next());
        ASSERT_EQ(v, static_cast<double>(static_cast<float>(v)));  // exact in single precision
    }
    morvakia::FixedStateRandom skipped, reference;
    // Skipping 17 must equal 17 discarded draws, so both sources then give their 18th value.
    morvakia::skip_values(skipped, 17);
    for (int i = 0; i < 17; ++i) reference.next();
    EXPECT_EQ(skipped.next(), reference.next());
    morvakia::skip_values(c, 0);
    EXPECT_EQ(c.next(), morvakia::FixedStateRandom().next());
}

TEST(Clock, CanBeSetByATest) {
    morvakia::set_fixed_seconds(42);
    EXPECT_EQ(morvakia::clock_seconds(), 42);
    // Returns to the real clock, as the fixed value would otherwise stay for later tests. The
    // check before it is an EXPECT, so this line runs even when that check fails.
    morvakia::set_fixed_seconds(std::nullopt);
    const int s = morvakia::clock_seconds();
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 59);
}

}  // namespace
