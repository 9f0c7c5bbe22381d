// Field rules and record round trips.
#include <gtest/gtest.h>

#include <random>

#include "records/character.h"
#include "records/field.h"
#include "records/mail.h"
#include "records/module_entry.h"
#include "records/monster.h"
#include "records/text_line.h"

namespace records {
namespace {

// Each case goes through fixed_text alone and then through put_text and get_text. Text shorter
// than the width gets blanks on the right and longer text loses its end. Blanks of its own count
// as text: "trail  " has 7 characters, so width 9 adds two more.
TEST(FixedText, CutsAndPads) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string stored;
    } cases[] = {
        {"BOB", 6, "BOB   "},
        {"", 3, "   "},
        {"ABCDEFG", 4, "ABCD"},
        {"EXACT", 5, "EXACT"},
        {"trail  ", 9, "trail    "},
        {std::string("\xdb\x01\xff", 3), 4, std::string("\xdb\x01\xff ", 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixed_text(c.text, c.width), c.stored) << c.text;
        // The field starts at 2 in a record four bytes wider than itself, leaving two guard bytes
        // on each side. BOB at width 6 must give "xxBOB   xx".
        std::string record(c.width + 4, 'x');
        put_text(record, 2, c.width, c.text);
        EXPECT_EQ(record, "xx" + c.stored + "xx") << "neighbours untouched";
        EXPECT_EQ(get_text(record, 2, c.width), c.stored) << "trailing blanks kept";
    }
}

TEST(Int32, LittleEndianTwosComplement) {
    struct Case {
        std::int32_t value;
        std::string bytes;
    } cases[] = {
        {0, std::string("\0\0\0\0", 4)},
        {1, std::string("\1\0\0\0", 4)},
        {88, std::string("\x58\0\0\0", 4)},
        {0x12345678, "\x78\x56\x34\x12"},
        {-1, "\xff\xff\xff\xff"},
        {-2, "\xfe\xff\xff\xff"},
        {INT32_MIN, std::string("\0\0\0\x80", 4)},
        {INT32_MAX, "\xff\xff\xff\x7f"},
    };
    for (const auto& c : cases) {
        // Six bytes hold the four of the number and one guard at each end, which also puts the
        // number at an odd offset.
        std::string bytes(6, '-');
        put_int32(bytes, 1, c.value);
        EXPECT_EQ(bytes, "-" + c.bytes + "-") << c.value;
        EXPECT_EQ(get_int32(bytes, 1), c.value);
    }
}

TEST(Blanks, TrimAndBlankTest) {
    EXPECT_EQ(trim_right("Hero   "), "Hero");
    EXPECT_EQ(trim_right("  a b  "), "  a b");
    EXPECT_EQ(trim_right("    "), "");
    EXPECT_TRUE(is_blank(std::string(25, ' ')));
    EXPECT_TRUE(is_blank(""));
    EXPECT_FALSE(is_blank("                       .."));
    // A zero byte is not a blank, so a field full of zero bytes does not count as blank.
    EXPECT_FALSE(is_blank(std::string(1, '\0')));
}

// Decoding and encoding must give back whatever bytes came in, so a record type may not trim,
// repad or correct a field on the way.
template <typename Record>
void round_trips_random_bytes() {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(Record::size);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(Record::size, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        EXPECT_EQ(Record::decode(bytes).encode(), bytes);
    }
    // One byte too few must throw rather than be filled up.
    EXPECT_THROW(Record::decode(std::string(Record::size - 1, ' ')), std::invalid_argument);
}

TEST(RoundTrip, EveryRecordKeepsEveryByte) {
    round_trips_random_bytes<Character>();
    round_trips_random_bytes<Monster>();
    round_trips_random_bytes<TextLine>();
    round_trips_random_bytes<Mail>();
    round_trips_random_bytes<ModuleEntry>();
}

TEST(Character, FieldsAtTheirOffsets) {
    std::string bytes(Character::size, ' ');
    bytes.replace(25, 3, "BOB");
    put_int32(bytes, 50, 2);
    put_int32(bytes, 69, -5);
    put_int32(bytes, 113, 53);
    put_int32(bytes, 157 + 20, 7);  // charges, just after the spare text
    put_int32(bytes, 201, 88);
    Character c = Character::decode(bytes);
    EXPECT_EQ(c.name, "BOB" + std::string(22, ' '));
    EXPECT_EQ(c.combat_factor, 2);
    EXPECT_EQ(c.gold, -5);
    EXPECT_EQ(c.hit_points, 53);
    EXPECT_EQ(c.item_charges, 7);
    EXPECT_EQ(c.status, 88);

    Character fresh;
    // The name has 30 characters and its field 25, so "-FIVE" is lost and status still lands at
    // 201.
    fresh.name = "A NAME LONGER THAN TWENTY-FIVE";
    fresh.status = 1;
    std::string out = fresh.encode();
    EXPECT_EQ(out.substr(0, 25), std::string(25, ' '));
    EXPECT_EQ(out.substr(25, 25), "A NAME LONGER THAN TWENTY");
    EXPECT_EQ(out.substr(201), std::string("\1\0\0\0", 4));
}

TEST(Monster, NameCutUnusedBytesKept) {
    // The name has 23 characters and is cut to 20, where level starts. The four unused bytes from
    // 236 on are written as set, not blanked.
    Monster m;
    m.name = "Gargantuan Swamp Lizard";
    m.level = 4;
    m.died_text = "Argh";
    m.unused = "\x01\x02\x03\x04";
    std::string out = m.encode();
    EXPECT_EQ(out.substr(0, 20), "Gargantuan Swamp Liz");
    EXPECT_EQ(get_int32(out, 20), 4);
    EXPECT_EQ(out.substr(196, 40), "Argh" + std::string(36, ' '));
    EXPECT_EQ(out.substr(236), "\x01\x02\x03\x04");
}

TEST(Mail, FieldsAtTheirOffsets) {
    Mail m;
    m.to = "ANNA";
    m.from = "BERT";
    m.lines[5] = "last";
    std::string out = m.encode();
    EXPECT_EQ(out.substr(0, 25), "ANNA" + std::string(21, ' '));
    EXPECT_EQ(out.substr(25, 25), "BERT" + std::string(21, ' '));
    EXPECT_EQ(out.substr(425), "last" + std::string(71, ' '));
    EXPECT_EQ(Mail::decode(out).lines[5], "last" + std::string(71, ' '));
}

TEST(ModuleEntry, NameThenDescription) {
    // The name fills its 12 bytes exactly, so the description follows with no separator and keeps
    // 63 of its 70 characters.
    ModuleEntry e{"morvakia.exe", std::string(70, 'd')};
    std::string out = e.encode();
    EXPECT_EQ(out.substr(0, 12), "morvakia.exe");
    EXPECT_EQ(out.substr(12), std::string(63, 'd'));
}

}  // namespace
}  // namespace records
