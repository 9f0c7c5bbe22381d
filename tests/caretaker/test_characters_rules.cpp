// The character editors' rules as tables: the field window driven by keys, number entries
// and their rounding, the rating arithmetic, a new Sysop's Bunch character, shown texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "caretaker/characters/character_rules.h"
#include "util/record_bytes.h"
#include "util/record_layouts.h"

namespace caretaker {
namespace {

// Replays a string of keys against a default window, as an editor's key loop would: '8' moves up,
// '2' moves down, and another character changes nothing.
FieldWindow fields_after(int field_count, const std::string& keys) {
    FieldWindow w;
    // The window shows nine fields numbered from 1, so the last page starts eight before the final
    // field: with 18 fields, 18 - 8 = 10, showing 10 to 18.
    const int last_first = field_count - 8;
    for (char key : keys) {
        // The range is applied before each key and once more after the last, so the result is in
        // range even when no key is given.
        keep_fields_in_range(w, last_first);
        if (key == '8') fields_up(w);
        if (key == '2') fields_down(w, last_first);
    }
    keep_fields_in_range(w, last_first);
    return w;
}

// The row moves first and the list scrolls only once the row is at an edge. Of 17 downs, eight
// take the row from 1 to 9 and nine take the first field from 1 to 10; eight ups then bring the
// row back to 1, and a ninth scrolls to field 9.
TEST(FieldWindowRule, KeysScrollTheFields) {
    struct Case {
        int fields;
        std::string keys;
        int first, row;
    } cases[] = {
        {18, "", 1, 1},
        {18, std::string(8, '2'), 1, 9},
        {18, std::string(9, '2'), 2, 9},
        {18, std::string(17, '2'), 10, 9},  // fields 10 to 18, Status on the last row
        {18, std::string(40, '2'), 10, 9},
        {17, std::string(40, '2'), 9, 9},  // the Sysop's Bunch: fields 9 to 17
        {18, std::string(17, '2') + std::string(8, '8'), 10, 1},
        {18, std::string(17, '2') + std::string(9, '8'), 9, 1},
        {18, "8888", 1, 1},
    };
    for (const Case& c : cases) {
        const FieldWindow w = fields_after(c.fields, c.keys);
        EXPECT_EQ(w.first, c.first) << c.fields << " fields, " << c.keys.size() << " keys";
        EXPECT_EQ(w.row, c.row) << c.fields << " fields, " << c.keys.size() << " keys";
    }
}

// The range 1 to 9999999 applies to the number as typed, not to the rounded one: .99 is refused
// though it would round to 1, and 9999999.4 though it would round to 9999999.
TEST(NumberEntry, LeadingNumberRangeAndRoundingHalvesToEven) {
    struct Case {
        const char* entry;
        std::int32_t stored;  // 0: refused, asked again
    } cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"1.5", 2},
        {"4.5", 4},
        {"12abc", 12},
        {"12.7kg", 13},
        {"   7", 7},
        {"+8", 8},
        {"5.", 5},
        {" 6 7", 6},
        {"1e3", 1},  // no exponents: "e3" is text after the number
        {"1", 1},
        {"9999999", 9999999},
        {"9999998.6", 9999999},
        {"9999999.4", 0},
        {"0009999999", 9999999},
        {"0", 0},
        {"0.5", 0},
        {".99", 0},
        {"-5", 0},
        {"10000000", 0},
        {"9999999.01", 0},
        {"abc", 0},
        {"   ", 0},
        {".", 0},
        {"-", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"99999999999999999999999999999999999999", 0},
        // Taken to single precision before rounding: 4.5000001 is the float 4.5.
        {"4.5000001", 4},
        {"4.5001", 5},
    };
    for (const Case& c : cases) {
        const auto value = entry_value(c.entry);
        if (c.stored == 0) {
            // The message after << is evaluated only when the expectation fails, which means a
            // value is present, so the dereference there never meets an empty result.
            EXPECT_FALSE(value) << c.entry << " gave " << *value;
        } else {
            // ASSERT leaves the test on a refused entry, so the next line cannot dereference an
            // empty result.
            ASSERT_TRUE(value) << c.entry;
            EXPECT_EQ(*value, c.stored) << c.entry;
        }
    }
    // The parser alone keeps the sign and applies no range; text that does not start with a number
    // gives 0. Exact comparison works because -2.25 has an exact binary form.
    EXPECT_EQ(leading_decimal("12abc"), 12);
    EXPECT_EQ(leading_decimal("-2.25x"), -2.25);
    EXPECT_EQ(leading_decimal("x12"), 0);
}

// An exact half goes to the even neighbour on either side of zero, so 1.5 and 2.5 both give 2;
// other values go to the nearest whole number.
TEST(NumberEntry, RoundHalfEven) {
    const double cases[][2] = {{0.5, 0},   {1.5, 2},  {2.5, 2},  {-0.5, 0},   {-1.5, -2},
                               {-2.5, -2}, {2.49, 2}, {2.51, 3}, {-2.51, -3}, {7, 7}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c[0]), c[1]) << c[0];
}

// A Level 1 record whose ratings agree with their parts: hit points 1 * 17 + 0, defense 1 * 9 + 3,
// strength 1 * 13 + 4. Life points are 5, not 17, so a test can see whether they were touched.
records::Character rated_character() {
    records::Character c;
    c.level = 1;
    c.hit_points_per_level = 17;
    c.hit_points_bonus = 0;
    c.hit_points = 17;
    c.life_points = 5;
    c.defense_per_level = 9;
    c.defense_bonus = 3;
    c.defense = 12;
    c.strength_per_level = 13;
    c.strength_bonus = 4;
    c.strength = 17;
    c.weapon = 1;
    c.armour = 1;
    c.experience = 77;
    return c;
}

// Each rating is level * per-level value + bonus, so Level 3 gives defense 3 * 9 + 3 = 30 and
// strength 3 * 13 + 4 = 43. Life points are refilled to the new hit points.
TEST(Ratings, LevelSetsHitPointsLifePointsAndRatings) {
    struct Case {
        int level, hit_points, defense, strength;
    } cases[] = {{3, 51, 30, 43}, {1, 17, 12, 17}, {9, 153, 84, 121}};
    for (const Case& c : cases) {
        records::Character ch = rated_character();
        set_level(ch, c.level);
        EXPECT_EQ(ch.level, c.level);
        EXPECT_EQ(ch.hit_points, c.hit_points) << c.level;
        EXPECT_EQ(ch.life_points, c.hit_points) << c.level;
        EXPECT_EQ(ch.defense, c.defense) << c.level;
        EXPECT_EQ(ch.strength, c.strength) << c.level;
        EXPECT_EQ(ch.experience, 77);  // the level is set directly
    }
    // Level 3, hit points per level 17, bonus 2: Hit Points 53.
    records::Character ch = rated_character();
    ch.hit_points_bonus = 2;
    set_level(ch, 3);
    EXPECT_EQ(ch.hit_points, 53);
}

TEST(Ratings, ArithmeticOfForeignRecordsWrapsAt32Bits) {
    records::Character ch = rated_character();
    ch.hit_points_per_level = INT_MAX;
    ch.hit_points_bonus = INT_MAX;
    ch.strength_per_level = INT_MIN;
    set_level(ch, 9);
    // The LL factor keeps the expected sum in 64 bits until wrap32 cuts it down. Ten times INT_MAX
    // is 5 * 2^32 - 10, which wraps to -10.
    EXPECT_EQ(ch.hit_points, wrap32(9LL * INT_MAX + INT_MAX));
    EXPECT_EQ(ch.strength, wrap32(9LL * INT_MIN + 4));
    ch.weapon = INT_MAX;
    change_weapon(ch, 2);  // no overflow on the way, whatever was stored
    EXPECT_EQ(ch.weapon, 2);
    // Moving the bonus by the difference, from INT_MAX, passes the 32-bit limit; the entered hit
    // points must still be stored exactly.
    set_hit_points(ch, 9999999);
    EXPECT_EQ(ch.hit_points, 9999999);
}

// The bonus moves by entered minus old hit points: 2 + (100 - 53) = 49. It may go negative, as 0 +
// (1 - 51) = -50 does.
TEST(Ratings, HitPointsEntryMovesTheBonus) {
    struct Case {
        int hit_points, bonus, entered, bonus_after;
    } cases[] = {{51, 0, 60, 9}, {53, 2, 100, 49}, {51, 0, 1, -50}, {17, 0, 17, 0}};
    for (const Case& c : cases) {
        records::Character ch = rated_character();
        // The level stays 1 even where 51 hit points would fit Level 3, so the table tells a moved
        // bonus from a recomputed one: entering 60 gives 9, not 60 - 17 = 43.
        ch.hit_points = c.hit_points;
        ch.hit_points_bonus = c.bonus;
        set_hit_points(ch, c.entered);
        EXPECT_EQ(ch.hit_points_bonus, c.bonus_after) << c.entered;
        EXPECT_EQ(ch.hit_points, c.entered);
        EXPECT_EQ(ch.life_points, 5);  // unchanged
    }
}

// An item's share is per-level value * item / 3. The old share is taken off and rounded before the
// new one is added and rounded. The first row depends on this: rounding once would give 4 - 4.33 +
// 8.67 = 8.33, so 8 instead of 9.
TEST(Ratings, WeaponAndArmourMoveTheirShare) {
    struct Case {
        int per_level, item, bonus, rating, new_item, bonus_after, rating_after;
    } cases[] = {
        {13, 1, 4, 17, 2, 9, 22},    // 4 - 4.33 rounds to 0; + 8.67 rounds to 9
        {13, 2, 9, 22, 1, 4, 17},    // and back
        {13, 1, 4, 17, 9, 39, 52},   // 117 / 3
        {9, 1, 3, 12, 5, 15, 24},    // the armour share
        {7, 2, 10, 17, 3, 12, 19},   // 10 - 4.67 = 5.33 -> 5; 5 + 7 = 12
        {6, 0, 0, 6, 4, 8, 14},      // from no weapon
        {13, 12, 52, 65, 1, 4, 17},  // an index outside the table still moves its share
    };
    for (const Case& c : cases) {
        // These are copies because change_item updates all three in place. In each row the rating
        // moves by the same amount as the bonus.
        std::int32_t rating = c.rating, bonus = c.bonus, item = c.item;
        change_item(rating, bonus, item, c.per_level, c.new_item);
        EXPECT_EQ(item, c.new_item);
        EXPECT_EQ(bonus, c.bonus_after) << c.per_level << " " << c.item << "->" << c.new_item;
        EXPECT_EQ(rating, c.rating_after) << c.per_level << " " << c.item << "->" << c.new_item;
    }
    records::Character ch = rated_character();
    change_weapon(ch, 2);
    EXPECT_EQ(ch.strength, 22);
    change_armour(ch, 5);
    EXPECT_EQ(ch.defense, 24);
    // Checked again after the armour change, which must move defense only.
    EXPECT_EQ(ch.strength, 22);
}

TEST(NewBunchCharacter, StartingValuesInTheRecordBytes) {
    const std::string bytes = testutil::character_bytes(new_bunch_character("ABCDE", 24));
    // The size is asserted first because substr throws when its offset lies past the end.
    ASSERT_EQ(bytes.size(), 205u);
    EXPECT_EQ(bytes.substr(0, 25), testutil::padded("ABCDE", 25));
    EXPECT_EQ(bytes.substr(25, 25), testutil::padded("ABCDE", 25));
    EXPECT_EQ(bytes.substr(54, 15), std::string(15, ' '));
    EXPECT_EQ(bytes.substr(157, 20), std::string(20, ' '));
    struct Number {
        std::size_t offset;
        std::int32_t value;
    } numbers[] = {{50, 0},   {69, 1000}, {73, 1},   {77, 1},   {81, 1},  {85, 17},
                   {89, 4},   {93, 13},   {97, 1},   {101, 12}, {105, 3}, {109, 9},
                   {113, 17}, {117, 0},   {121, 17}, {125, 17}, {129, 3}, {133, 1},
                   {137, 0},  {141, 0},   {145, 1},  {149, 2},  {153, 0}, {177, 0},
                   {181, 0},  {185, 24},  {189, 0},  {193, 0},  {197, 0}, {201, 0}};
    // These 30 four-byte numbers and the four texts above cover all 205 bytes, 120 + 85, so a
    // shifted field shows up. The 24 passed in appears at offset 185.
    for (const Number& n : numbers)
        EXPECT_EQ(bytes.substr(n.offset, 4), testutil::le32(n.value)) << "offset " << n.offset;
    EXPECT_EQ(day_of_month("12-24-2026"), 24);
    EXPECT_EQ(day_of_month("01-01-2027"), 1);
    EXPECT_EQ(day_of_month("03-31-2027"), 31);
}

TEST(ShownTexts, NumbersStatusAndNames) {
    const struct {
        std::int32_t status;
        const char* text;
        bool on_line;
    } statuses[] = {{0, " OffLine ", false},
                    {88, " Inn ", false},
                    {1, " OnLine ", true},
                    {5, " OnLine ", true},
                    {-1, "", false}};
    // Values 0 and 88 have texts of their own, while 1 and 5 share one; a negative status shows
    // nothing and does not count as on line.
    for (const auto& s : statuses) {
        EXPECT_EQ(status_text(s.status), s.text) << s.status;
        EXPECT_EQ(shows_on_line(s.status), s.on_line) << s.status;
    }

    const struct {
        NameTable table;
        std::int32_t n;
        const char* shown;
    } names[] = {
        {NameTable::weapon, 0, ""},
        {NameTable::weapon, 5, "Super Sword "},
        {NameTable::weapon, 10, "Unknown (10)"},
        {NameTable::armour, -1, "Unknown (-1)"},
        {NameTable::attack_spell, 0, "None"},
        {NameTable::attack_spell, 7, "Unknown (7)"},
        {NameTable::defense_spell, 3, "Heal III"},
        {NameTable::defense_spell, 4, "Unknown (4)"},
        {NameTable::magic_item, INT_MIN, "Unknown (-2147483648)"},
        {NameTable::magic_item, 9, "Mask of Horror"},
    };
    // What index 0 shows depends on the table: blank for a weapon, "None" for an attack spell. A
    // number outside its table is shown in brackets, down to INT_MIN, whose sign cannot be flipped
    // in 32 bits.
    for (const auto& n : names) EXPECT_EQ(shown_name(n.table, n.n), n.shown) << n.n;
}

TEST(ShownTexts, NameEndingInLineMarks) {
    const struct {
        const char* name;
        const char* head;
        const char* marks;
    } cases[] = {{"BOB", "BOB", ""}, {"BOB|", "BOB", "|"}, {"A~||", "A~", "||"},
                 {"||", "", "||"},   {"A|B", "A|B", ""},   {"", "", ""}};
    // Only the unbroken run of '|' at the end is split off, so "A|B" stays whole and "||" leaves
    // an empty head. Head and marks joined give the name back.
    for (const auto& c : cases) {
        const SplitName split = split_line_end(c.name);
        EXPECT_EQ(split.head, c.head) << c.name;
        EXPECT_EQ(split.line_marks, c.marks) << c.name;
    }
}

}  // namespace
}  // namespace caretaker
