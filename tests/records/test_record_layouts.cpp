// Every record layout pinned by bytes written here from the layout tables. Each field holds a
// value of its own (every byte of a number differs from the other numbers' bytes, every text
// differs), so two fields swapped, or one read at another offset, fail a test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/character.h"
#include "records/mail.h"
#include "records/module_entry.h"
#include "records/monster.h"
#include "records/text_line.h"
#include "util/record_bytes.h"

namespace {

using records::Character;
using records::Mail;
using records::ModuleEntry;
using records::Monster;
using records::TextLine;
using testutil::le32;
using testutil::padded;
using testutil::RecordBytes;

// Changing one field of the decoded fixture and encoding it changes exactly that field's
// bytes, to `bytes`, and no other byte.
template <typename Record, typename Set>
void only_its_bytes_change(const std::string& fixture, const char* field, std::size_t offset,
                           const std::string& bytes, Set set) {
    // Starts from a full record, so the fields that `set` leaves alone hold distinct values and a
    // stray write shows up.
    Record r = Record::decode(fixture);
    set(r);
    // `bytes` must have the field's full width, because replace swaps equal lengths and the
    // expected record keeps its size. For the combat factor, bytes 50 to 53 become FE FF FF FF and
    // the other 201 stay.
    std::string expected = fixture;
    expected.replace(offset, bytes.size(), bytes);
    EXPECT_EQ(r.encode(), expected) << field << " at offset " << offset;
}

// ---- The character record, 205 bytes -------------------------------------------------------

std::string character_fixture_bytes() {
    // The fields must cover the record without a gap: texts of 25, 25, 15 and 20 bytes make 85,
    // and 30 numbers of 4 bytes make 120, together 205. Two of the numbers are negative, so that a
    // reader which loses the sign is noticed. A new field needs its line here, in the decode test
    // and in the test of single changes.
    return RecordBytes(205)
        .text(0, 25, "12 first name field")
        .text(25, 25, "SIR ALDRIC \x8E THE BOLD")
        .int32(50, 0x11613101)  // combat factor
        .text(54, 15, "Knight Errant")
        .int32(69, 0x12623202)    // Gold on hand
        .int32(73, 0x13633303)    // Experience
        .int32(77, 0x14643404)    // Level
        .int32(81, 0x15653505)    // Weapon
        .int32(85, 0x16663606)    // strength rating
        .int32(89, 0x17673707)    // strength bonus
        .int32(93, 0x18683808)    // strength per level
        .int32(97, 0x19693909)    // Armour
        .int32(101, 0x1A6A3A0A)   // defense rating
        .int32(105, 0x1B6B3B0B)   // defense bonus
        .int32(109, 0x1C6C3C0C)   // defense per level
        .int32(113, 0x1D6D3D0D)   // Hit Points
        .int32(117, 0x1E6E3E0E)   // hit points bonus
        .int32(121, 0x1F6F3F0F)   // hit points per level
        .int32(125, -0x20704010)  // Life Pts
        .int32(129, 0x21714111)   // spell units
        .int32(133, 0x22724212)   // spare number 1
        .int32(137, 0x23734313)   // Attack Spell
        .int32(141, 0x24744414)   // Defense Spell
        .int32(145, 0x25754515)   // Black Onyx's
        .int32(149, 0x26764616)   // Blue Diamond's
        .int32(153, 0x27774717)   // Magic Item
        .text(157, 20, "the spare text")
        .int32(177, 0x28784818)   // M. Item Charges
        .int32(181, 0x29794919)   // spare number 2
        .int32(185, 0x2A7A4A1A)   // day stamp
        .int32(189, 0x2B7B4B1B)   // Moves
        .int32(193, -0x2C7C4C1C)  // Gold in Bank
        .int32(197, 0x2D7D4D1D)   // Moves in Bank
        .int32(201, 0x2E7E4E1E);  // Status
}
// Built before main runs, so a layout that RecordBytes refuses with an exception ends the program
// before the first test.
const std::string character_fixture = character_fixture_bytes();

TEST(CharacterLayout, DecodeReadsEveryFieldFromItsOffset) {
    const Character c = Character::decode(character_fixture);
    // Decoding keeps the blanks that fill a text field: 19 characters and 6 blanks make the 25
    // bytes. Code that compares or prints such a field has to allow for them.
    EXPECT_EQ(c.first_name, "12 first name field      ");
    // The byte 8E is above the ASCII range and must pass through unchanged, with no conversion to
    // another character set.
    EXPECT_EQ(c.name, "SIR ALDRIC \x8E THE BOLD    ");
    // Numbers are stored lowest byte first: the record holds 01 31 61 11. Read in the opposite
    // order they would give 0x01316111, so this value also pins the byte order.
    EXPECT_EQ(c.combat_factor, 0x11613101);
    EXPECT_EQ(c.title, "Knight Errant  ");
    EXPECT_EQ(c.gold, 0x12623202);
    EXPECT_EQ(c.experience, 0x13633303);
    EXPECT_EQ(c.level, 0x14643404);
    EXPECT_EQ(c.weapon, 0x15653505);
    EXPECT_EQ(c.strength, 0x16663606);
    EXPECT_EQ(c.strength_bonus, 0x17673707);
    EXPECT_EQ(c.strength_per_level, 0x18683808);
    EXPECT_EQ(c.armour, 0x19693909);
    EXPECT_EQ(c.defense, 0x1A6A3A0A);
    EXPECT_EQ(c.defense_bonus, 0x1B6B3B0B);
    EXPECT_EQ(c.defense_per_level, 0x1C6C3C0C);
    EXPECT_EQ(c.hit_points, 0x1D6D3D0D);
    EXPECT_EQ(c.hit_points_bonus, 0x1E6E3E0E);
    EXPECT_EQ(c.hit_points_per_level, 0x1F6F3F0F);
    // Stored as F0 BF 8F DF. The top bit is set, so the field has to be read as a signed number to
    // give this value back.
    EXPECT_EQ(c.life_points, -0x20704010);
    EXPECT_EQ(c.spell_units, 0x21714111);
    EXPECT_EQ(c.spare_number_1, 0x22724212);
    EXPECT_EQ(c.attack_spell, 0x23734313);
    EXPECT_EQ(c.defense_spell, 0x24744414);
    EXPECT_EQ(c.black_onyx, 0x25754515);
    EXPECT_EQ(c.blue_diamonds, 0x26764616);
    EXPECT_EQ(c.magic_item, 0x27774717);
    EXPECT_EQ(c.spare_text, "the spare text      ");
    EXPECT_EQ(c.item_charges, 0x28784818);
    EXPECT_EQ(c.spare_number_2, 0x29794919);
    EXPECT_EQ(c.day_stamp, 0x2A7A4A1A);
    EXPECT_EQ(c.moves, 0x2B7B4B1B);
    EXPECT_EQ(c.bank_gold, -0x2C7C4C1C);
    EXPECT_EQ(c.bank_moves, 0x2D7D4D1D);
    EXPECT_EQ(c.status, 0x2E7E4E1E);
}

TEST(CharacterLayout, EncodeGivesBackEveryByte) {
    // Covers the spare fields as well: what a program does not use must still be written back as
    // it was read.
    EXPECT_EQ(Character::decode(character_fixture).encode(), character_fixture);
}

TEST(CharacterLayout, ChangingAFieldChangesOnlyItsBytes) {
    using C = Character;
    const std::string& f = character_fixture;
    // These bytes are FE FF FF FF, and the fixture's numbers contain neither value, so all four
    // bytes of a number change and a write of fewer than four is caught.
    const std::string minus_two = le32(-2);
    // The member pointer picks the field and the offset is given separately as a literal. A wrong
    // offset in the record code therefore cannot carry over into the expected bytes.
    auto number = [&](const char* field, std::size_t offset, std::int32_t C::*member) {
        only_its_bytes_change<C>(f, field, offset, minus_two, [&](C& c) { c.*member = -2; });
    };
    // The member is set to three characters without padding, so encode has to fill the field
    // itself. For the 15-byte title that means "NEW" and 12 blanks, with nothing left of "Knight
    // Errant".
    auto text = [&](const char* field, std::size_t offset, std::size_t width,
                    std::string C::*member) {
        only_its_bytes_change<C>(f, field, offset, padded("NEW", width),
                                 [&](C& c) { c.*member = "NEW"; });
    };
    // Each offset is the one before it plus that field's width: 0 + 25 = 25, 25 + 25 = 50, 50 + 4
    // = 54, 54 + 15 = 69.
    text("first name field", 0, 25, &C::first_name);
    text("Name", 25, 25, &C::name);
    number("combat factor", 50, &C::combat_factor);
    text("title text", 54, 15, &C::title);
    // From here 22 numbers follow each other in steps of 4, from 69 to 153, and the spare text
    // starts at 157.
    number("Gold on hand", 69, &C::gold);
    number("Experience", 73, &C::experience);
    number("Level", 77, &C::level);
    number("Weapon", 81, &C::weapon);
    number("strength rating", 85, &C::strength);
    number("strength bonus", 89, &C::strength_bonus);
    number("strength per level", 93, &C::strength_per_level);
    number("Armour", 97, &C::armour);
    number("defense rating", 101, &C::defense);
    number("defense bonus", 105, &C::defense_bonus);
    number("defense per level", 109, &C::defense_per_level);
    number("Hit Points", 113, &C::hit_points);
    number("hit points bonus", 117, &C::hit_points_bonus);
    number("hit points per level", 121, &C::hit_points_per_level);
    number("Life Pts", 125, &C::life_points);
    number("spell units", 129, &C::spell_units);
    number("spare number 1", 133, &C::spare_number_1);
    number("Attack Spell", 137, &C::attack_spell);
    number("Defense Spell", 141, &C::defense_spell);
    number("Black Onyx's", 145, &C::black_onyx);
    number("Blue Diamond's", 149, &C::blue_diamonds);
    number("Magic Item", 153, &C::magic_item);
    text("spare text", 157, 20, &C::spare_text);
    // The spare text ends at 157 + 20 = 177. Seven numbers follow, the last at 201, which ends the
    // record at byte 205.
    number("M. Item Charges", 177, &C::item_charges);
    number("spare number 2", 181, &C::spare_number_2);
    number("day stamp", 185, &C::day_stamp);
    number("Moves", 189, &C::moves);
    number("Gold in Bank", 193, &C::bank_gold);
    number("Moves in Bank", 197, &C::bank_moves);
    number("Status", 201, &C::status);
}

// ---- The monster record, 240 bytes ---------------------------------------------------------

std::string monster_fixture_bytes() {
    // The name takes 20 bytes and four numbers take 16, so the texts start at 36. Five texts of 40
    // bytes reach 236, and four raw bytes complete the 240.
    return RecordBytes(240)
        .text(0, 20, "Gargantuan Lizard")
        .int32(20, 0x41C1D1E1)   // Level
        .int32(24, 0x42C2D2E2)   // HitPts
        .int32(28, -0x43C3D3E3)  // StrRate
        .int32(32, 0x44C4D4E4)   // DefRate
        .text(36, 40, "lashes its tail at you")
        .text(76, 40, "snaps its jaws")
        .text(116, 40, "spits venom \xAF\xAF")
        .text(156, 40, "Another one for the swamp")
        .text(196, 40, "Hsss... the swamp remembers")
        .raw(236, "\xA5\x5A\xC3\x3C");  // not used
}
const std::string monster_fixture = monster_fixture_bytes();

TEST(MonsterLayout, DecodeReadsEveryFieldAndKeepsTheUnusedBytes) {
    const Monster m = Monster::decode(monster_fixture);
    EXPECT_EQ(m.name, "Gargantuan Lizard   ");
    EXPECT_EQ(m.level, 0x41C1D1E1);
    EXPECT_EQ(m.hit_points, 0x42C2D2E2);
    // The negative value checks that the sign survives decoding.
    EXPECT_EQ(m.strength_rate, -0x43C3D3E3);
    EXPECT_EQ(m.defense_rate, 0x44C4D4E4);
    EXPECT_EQ(m.attack_text_1, padded("lashes its tail at you", 40));
    EXPECT_EQ(m.attack_text_2, padded("snaps its jaws", 40));
    EXPECT_EQ(m.attack_text_3, padded("spits venom \xAF\xAF", 40));
    EXPECT_EQ(m.kill_text, padded("Another one for the swamp", 40));
    EXPECT_EQ(m.died_text, padded("Hsss... the swamp remembers", 40));
    // The four bytes are nonzero and differ from each other, so an encoder that wrote zeros or
    // blanks there, or changed their order, would fail the comparison below. None of them is a
    // null byte, so the literal is compared in full.
    EXPECT_EQ(m.unused, "\xA5\x5A\xC3\x3C");
    EXPECT_EQ(m.encode(), monster_fixture);
}

TEST(MonsterLayout, ChangingAFieldChangesOnlyItsBytes) {
    using M = Monster;
    // The unused bytes have no case of their own here, but each comparison takes in the whole
    // record and so also requires them to stay as they were.
    const std::string& f = monster_fixture;
    auto number = [&](const char* field, std::size_t offset, std::int32_t M::*member) {
        only_its_bytes_change<M>(f, field, offset, le32(-2), [&](M& m) { m.*member = -2; });
    };
    auto text = [&](const char* field, std::size_t offset, std::size_t width,
                    std::string M::*member) {
        only_its_bytes_change<M>(f, field, offset, padded("NEW", width),
                                 [&](M& m) { m.*member = "NEW"; });
    };
    text("name", 0, 20, &M::name);
    number("Level", 20, &M::level);
    number("HitPts", 24, &M::hit_points);
    number("StrRate", 28, &M::strength_rate);
    number("DefRate", 32, &M::defense_rate);
    // The five texts start at 36 + 40 * n, for n from 0 to 4: 36, 76, 116, 156 and 196.
    text("Att1TxT", 36, 40, &M::attack_text_1);
    text("Att2TxT", 76, 40, &M::attack_text_2);
    text("Att3TxT", 116, 40, &M::attack_text_3);
    text("KillTxT", 156, 40, &M::kill_text);
    text("DiedTxT", 196, 40, &M::died_text);
}

// ---- The text line, 75 bytes ---------------------------------------------------------------

TEST(TextLineLayout, TheWholeRecordIsTheLineWithItsBlanks) {
    // This line is 47 bytes long, the ~ codes and the two high bytes included, so 28 blanks fill
    // the record to 75.
    const std::string news = "> ~5BOB~4 was killed today by a~9 Bog Troll! \xCD\xB0";
    const std::string fixture = RecordBytes(75).text(0, 75, news);
    EXPECT_EQ(TextLine::decode(fixture).text, news + std::string(28, ' '));
    EXPECT_EQ(TextLine::decode(fixture).encode(), fixture);
    // A line that fills the record, its 75th character a line mark.
    const std::string full =
        "-~2The wall: \xDB\xB2\xB1\xB0 every single character of it counts, up to the last one.|";
    // Guards the literal itself: with one character fewer the line would no longer show that a
    // full record comes back with no blank added and no last character lost.
    ASSERT_EQ(full.size(), 75u);
    EXPECT_EQ(TextLine::decode(full).text, full);
    EXPECT_EQ(TextLine::decode(full).encode(), full);
    // A line made in memory may be shorter than the record; encode adds the 72 blanks.
    EXPECT_EQ((TextLine{"NEW"}).encode(), "NEW" + std::string(72, ' '));
}

// ---- The mail record, 500 bytes ------------------------------------------------------------

std::string mail_fixture_bytes() {
    // Two names of 25 bytes and six lines of 75 make 50 + 450 = 500. Every text differs, so two
    // lines in the wrong order are noticed.
    return RecordBytes(500)
        .text(0, 25, "~5ANNA THE RECIPIENT")
        .text(25, 25, "BERT THE SENDER")
        .text(50, 75, "first line: the inn at dawn")
        .text(125, 75, "second line: bring the onyx")
        .text(200, 75, "third line: \xC9\xCD\xBB")
        .text(275, 75, "fourth line: tell no one")
        .text(350, 75, "fifth line: the old road")
        .text(425, 75, "sixth and last line |");
}
const std::string mail_fixture = mail_fixture_bytes();

TEST(MailLayout, DecodeReadsEveryFieldFromItsOffset) {
    const Mail m = Mail::decode(mail_fixture);
    EXPECT_EQ(m.to, padded("~5ANNA THE RECIPIENT", 25));
    EXPECT_EQ(m.from, padded("BERT THE SENDER", 25));
    // Lines are indexed from 0, and line i starts at byte 50 + 75 * i, so lines[5] begins at 425.
    EXPECT_EQ(m.lines[0], padded("first line: the inn at dawn", 75));
    EXPECT_EQ(m.lines[1], padded("second line: bring the onyx", 75));
    EXPECT_EQ(m.lines[2], padded("third line: \xC9\xCD\xBB", 75));
    EXPECT_EQ(m.lines[3], padded("fourth line: tell no one", 75));
    EXPECT_EQ(m.lines[4], padded("fifth line: the old road", 75));
    EXPECT_EQ(m.lines[5], padded("sixth and last line |", 75));
    // The round trip from the decoded record shows that encode puts the two names and the six
    // lines back where decode found them.
    EXPECT_EQ(m.encode(), mail_fixture);
}

TEST(MailLayout, ChangingAFieldChangesOnlyItsBytes) {
    const std::string& f = mail_fixture;
    only_its_bytes_change<Mail>(f, "To", 0, padded("NEW", 25), [](Mail& m) { m.to = "NEW"; });
    only_its_bytes_change<Mail>(f, "From", 25, padded("NEW", 25), [](Mail& m) { m.from = "NEW"; });
    // Written out rather than calculated, so that the test does not share a formula with the code
    // it checks.
    const std::size_t line_offsets[] = {50, 125, 200, 275, 350, 425};
    for (std::size_t i = 0; i < 6; ++i) {
        // A named string, because the pointer from c_str() must stay valid throughout the call
        // below.
        const std::string field = "line " + std::to_string(i + 1);
        only_its_bytes_change<Mail>(f, field.c_str(), line_offsets[i], padded("NEW", 75),
                                    [i](Mail& m) { m.lines[i] = "NEW"; });
    }
}

// ---- The module entry, 75 bytes ------------------------------------------------------------

const std::string entry_fixture =
    RecordBytes(75).text(0, 12, "MORVAK~1.EXE").text(12, 63, "~2The ^0Morvakian~2 Dungeons");

TEST(ModuleEntryLayout, FileNameThenDescription) {
    const ModuleEntry e = ModuleEntry::decode(entry_fixture);
    // All 12 bytes are used, so no blank separates the name from the description; the split rests
    // on the fixed width alone.
    EXPECT_EQ(e.file_name, "MORVAK~1.EXE");
    EXPECT_EQ(e.description, padded("~2The ^0Morvakian~2 Dungeons", 63));
    EXPECT_EQ(e.encode(), entry_fixture);
    // The new name is also exactly 12 characters, which replace needs here, and its blank before
    // the dot must be kept.
    only_its_bytes_change<ModuleEntry>(entry_fixture, "file name", 0, "dungeon .exe",
                                       [](ModuleEntry& m) { m.file_name = "dungeon .exe"; });
    // The description runs from byte 12 to the end, 12 + 63 = 75. The shorter text must clear the
    // rest of the old one and leave the file name alone.
    only_its_bytes_change<ModuleEntry>(entry_fixture, "description", 12, padded("NEW", 63),
                                       [](ModuleEntry& m) { m.description = "NEW"; });
}

// The fixture builder itself: a layout that leaves a byte without a field, or puts two fields
// on one byte, is refused rather than giving a fixture that proves nothing.
TEST(RecordBytes, RefusesGapsOverlapsAndOverlongTexts) {
    // Only bytes 0 to 3 of the 8 have a field. The gap can be known only when the layout is
    // finished, so it is bytes() that refuses.
    EXPECT_THROW(RecordBytes(8).int32(0, 1).bytes(), std::logic_error);
    // The first number covers bytes 0 to 3 and the second would start on byte 3. This is refused
    // while the layout is being built, without a call to bytes().
    EXPECT_THROW(RecordBytes(8).int32(0, 1).int32(3, 2), std::logic_error);
    // Four characters do not fit a width of 3, and the text is refused rather than cut.
    EXPECT_THROW(RecordBytes(8).text(0, 3, "ABCD"), std::logic_error);
    // The text stands in a literal of its own because A and B are hexadecimal digits: written
    // directly after \xFF they would be read as part of that escape.
    const std::string minus_two_then_ab = std::string("\xFE\xFF\xFF\xFF", 4) + "AB  ";
    // The accepted case: fields that meet exactly at byte 4, a negative number stored lowest byte
    // first, and a short text filled with blanks.
    EXPECT_EQ(RecordBytes(8).int32(0, -2).text(4, 4, "AB").bytes(), minus_two_then_ab);
}

}  // namespace
