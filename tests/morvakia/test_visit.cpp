// Whole visits driven by keys through the scripted console, with a scripted random source:
// the offer declined, the dungeon left, the item found past the potion and the bang, a fight
// won and a fight lost, and a caller gone at each wait. The return record and the news are
// checked byte by byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file.h"
#include "kit/console.h"
#include "morvakia/installation.h"
#include "morvakia/visit.h"
#include "records/character.h"
#include "records/date.h"
#include "records/field.h"
#include "records/monster.h"
#include "util/morvakia_support.h"
#include "util/record_layouts.h"
#include "util/sent_screen.h"
#include "util/temp_dir.h"
#include "util/terminal_output.h"

namespace {

using records::Character;
using testutil::read_file;
using testutil::sample_character;
using testutil::write_file;

// The mission: reward 1001 (Level 1), "Sword of Invisibility", potion room 8; then start
// room 1 and map 1 when accepted.
const std::vector<double> offer = {0, 0, 0, 0.99};
const std::vector<double> accept = {0, 0};
constexpr double no_monster = 0, monster = 0.34;  // encounter rolls: 1 and 2

// Room 1 leads south to the bang room 2 and east, unlisted, to the item room; room 2 holds
// the potion when the potion room is 2.
const char* hidden_exit_map =
    "0,2,0,9,0\r\n1,0,0,0,1\r\n0,0,0,0,0\r\n0,0,0,0,0\r\n0,0,0,0,0\r\n"
    "0,0,0,0,0\r\n0,0,0,0,0\r\n0,0,0,0,0\r\n0,0,0,0,0\r\n";

std::vector<double> join(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class Visit : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        kit::screen = kit::Screen{};
        records::set_fixed_date("12-24-2026");
    }
    void TearDown() override {
        kit::set_key_source(nullptr);
        records::set_fixed_date(std::nullopt);
    }

    // Plays the visit; the keys and the random values must all be used.
    void play(const std::string& key_script, const std::vector<double>& values) {
        keys = std::make_unique<testutil::ShotKeys>(key_script);
        testutil::ScriptedRandom random(values);
        kit::set_key_source(keys.get());
        morvakia::play_visit(player, random, morvakia::read_maps());
        EXPECT_EQ(keys->used(), key_script.size());
        EXPECT_EQ(random.used(), values.size());
    }

    // The return record expected: the character as it went in with Status (offset 201) 0 and
    // the numbers at the listed offsets changed.
    std::string expected(
        std::initializer_list<std::pair<std::size_t, std::int32_t>> changes = {}) const {
        std::string bytes = testutil::character_bytes(before);
        testutil::put_le32(bytes, 201, 0);
        for (const auto& [offset, value] : changes) testutil::put_le32(bytes, offset, value);
        return bytes;
    }
    std::string returned_bytes() const { return read_file(dir / "pl2.dat"); }
    std::string shot(std::size_t n) const { return keys->text(n); }
    bool shows(std::size_t n, const std::string& text) const {
        return shot(n).find(text) != std::string::npos;
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
    Character before = sample_character();
    Character player = before;
    std::unique_ptr<testutil::ShotKeys> keys;
};

TEST_F(Visit, DeclinedLeavesTheCharacterAsItWasButStatus) {
    before.gold = 16777217;  // beyond what single precision holds exactly
    player = before;
    play("QN", offer);
    EXPECT_EQ(returned_bytes(), expected());
    // Any other key shows the same offer again.
    EXPECT_EQ(shot(0), shot(1));
    EXPECT_TRUE(shows(0,
                      "     If you could find the Sword of Invisibility, I would be happy\n"
                      "     to pay you 1001 gold pieces.\n"));
    EXPECT_TRUE(shows(0, "     Well, BOB, you need to complete an assignment for me.\n"));
    EXPECT_FALSE(std::filesystem::exists(dir / "24.dat"));
}

TEST_F(Visit, OfferScreenCellsAndColours) {
    play("N", offer);
    const kit::Screen& s = keys->shots[0];
    EXPECT_EQ(s.row_text(2).substr(0, 24), "     Morvakian Dungeons ");
    EXPECT_EQ(s.cell(2, 6).fg, 10);  // M
    EXPECT_EQ(s.cell(2, 7).fg, 2);
    EXPECT_EQ(s.cell(1, 1).ch, 0xCD);
    EXPECT_EQ(s.cell(1, 79).fg, 4);
    EXPECT_EQ(s.cell(10, 12).fg, 12);  // the name in colour 12 from the first name field
    // The question, with the cursor after it.
    const std::string ask = "     Do you accept the mission [y/N]";
    EXPECT_EQ(s.row_text(s.row).substr(0, ask.size()), ask);
    EXPECT_EQ(s.col, static_cast<int>(ask.size()) + 1);
    EXPECT_EQ(s.fg, 12);
}

TEST_F(Visit, LeavingCostsAllTheGoldAndTwoMoves) {
    play("Y XnXy", join({offer, accept, {no_monster}}));
    EXPECT_EQ(returned_bytes(), expected({{69, 0}, {189, 8}}));  // Gold on hand, Moves
    EXPECT_TRUE(shows(3, "     Are You Sure You Want to Exit [y/N]?"));
    // "n" keeps the gold and brings the room screen back; no encounter roll is drawn.
    EXPECT_TRUE(shows(4, "     As you Examine the Room, You Notice the Exits."));
}

TEST_F(Visit, FewMovesBecomeNoneOnAcceptance) {
    before.moves = 1;
    player = before;
    play("Y Xy", join({offer, accept, {no_monster}}));
    EXPECT_EQ(testutil::get_le32(returned_bytes(), 189), 0);  // Moves
}

TEST_F(Visit, ItemFoundPastThePotionAndTheBangPaysTheReward) {
    write_file(dir / "d01.map", hidden_exit_map);
    const std::vector<double> potion_in_2 = {0, 0, 0, 0.125};
    play("Y SV NE ", join({potion_in_2, accept, {no_monster, no_monster, no_monster, no_monster}}));
    // Gold on hand, Moves, Life Pts (the potion)
    EXPECT_EQ(returned_bytes(), expected({{69, 500 + 1001}, {189, 8}, {125, 20}}));
    // Room 1 before the bang: East is not listed.
    EXPECT_TRUE(shows(2, "     [S]outh\n     [V]iew your attributes\n"));
    // Room 2: the potion and the bang, each on its own line.
    EXPECT_TRUE(shows(3,
                      "Notice the Exits.\n"
                      "     You Find a Potion and Drink it. Your Hit Points are Now At 100%!\n"
                      "     You Suddenly Hear An Extremely Loud Bang, Like Rock Hitting Rock!\n"));
    // Room 2 again after the status screen: neither the potion nor the bang comes twice.
    EXPECT_TRUE(shows(5, "Notice the Exits.\n" + std::string(79, '\xCD') + "\n     [N]orth\n"));
    // Back in room 1 after the bang: East is listed; no potion and no bang again.
    EXPECT_TRUE(shows(6, "     [S]outh\n     [E]ast\n     [V]iew"));
    EXPECT_FALSE(shows(6, "Potion"));
    EXPECT_TRUE(shows(7,
                      "     You examine the room and find the Sword of Invisibility.\n"
                      "     Just as you pick it up, you are teleported back to Kototh the Wizard.\n"
                      "\n"
                      "     Thank you very much! Here are your 1001 gold pieces!\n"
                      "\n"
                      "     Kototh takes the Sword of Invisibility and vanishes.\n"));
}

TEST_F(Visit, AnUnlistedExitOfNineCanBeWalkedBeforeTheBang) {
    write_file(dir / "d01.map", hidden_exit_map);
    play("Y E ", join({offer, accept, {no_monster, no_monster}}));
    EXPECT_EQ(testutil::get_le32(returned_bytes(), 69), 500 + 1001);  // Gold on hand
}

TEST_F(Visit, CommandsWithoutAMoveDrawNoEncounterRoll) {
    write_file(dir / "d01.map", hidden_exit_map);
    play("Y WQV Xy", join({offer, accept, {no_monster}}));
    EXPECT_EQ(testutil::get_le32(returned_bytes(), 69), 0);  // Gold on hand
}

class Fight : public Visit {
  protected:
    void SetUp() override {
        Visit::SetUp();
        // Two encountered monsters: only the names (offset 0, 20 wide) count here.
        const auto monster = [](const char* name) {
            return testutil::RecordBytes(240)
                .text(0, 20, name)
                .raw(20, std::string(220, '\x11'))
                .bytes();
        };
        write_file(dir / "emonster.dat", monster("Cave Rat") + monster("Bog Troll"));
    }
};

// Bog Troll (pick 2), kind 2: hit points 0 + 20 + 1 = 21, attack 13 held to 12, defense 3;
// gold prize 60, experience prize 21 x 5 + 0 + 1 = 106.
const std::vector<double> troll = {0.6, 0.2, 0, 0.5, 0};

TEST_F(Fight, DeathTakesExperienceGoldAndMovesAndTellsTheNews) {
    // Each exchange: the weapon hits for 2, the troll strikes for 7 (range 12 - 6 + 1).
    play("Y  A A A ", join({offer, accept, {monster}, troll, {0, 0.99, 0, 0.99, 0, 0.99}}));
    // Experience, Gold on hand, Moves, Life Pts
    EXPECT_EQ(returned_bytes(), expected({{73, 89}, {69, 0}, {189, 0}, {125, 15 - 21}}));
    EXPECT_EQ(read_file(dir / "24.dat"),
              testutil::padded("> ~5BOB~4 was killed today by a~9 Bog Troll!", 75));
    EXPECT_TRUE(shows(2, "     Upon Entering the Room, You Encounter A Bog Troll\n"));
    EXPECT_TRUE(shows(3,
                      "     Your Hit points                        : 15 of 20\n"
                      "     Bog Troll's Hit Points                 : 21\n"));
    EXPECT_TRUE(shows(3,
                      "     [A]ttack with Bamboo Stick\n     [C]ast Fireball spell\n\n"
                      "     You have  2  spell units left.\n\n     Your Choice, BOB"));
    EXPECT_TRUE(shows(4,
                      "     You Attack With Your Bamboo Stick & do 2 damage.\n\n"
                      "     The Bog Troll causes 7 damage to you!\n"));
    EXPECT_TRUE(shows(8,
                      "\n    You have been killed by the Bog Troll!\n"
                      "     You lost 10% experience and all gold onhand!\n\n"
                      "     Don't Fret, you can play again tomorrow (unless...)\n"));
}

TEST_F(Fight, KillPaysThePrizesAndSpellsCostUnits) {
    // Q: no meaning, no blow. C: 17 damage (range 17), the troll strikes for 1; C again kills.
    play("Y  QC C V Xy", join({offer, accept, {monster}, troll, {0.99, 0, 0.99}}));
    // Experience, Gold on hand (left the dungeon), Moves, Life Pts, spell units
    EXPECT_EQ(returned_bytes(),
              expected({{73, 100 + 106}, {69, 0}, {189, 8}, {125, 14}, {129, 0}}));
    EXPECT_EQ(shot(3), shot(4));  // Q redraws the same fight screen
    EXPECT_TRUE(shows(5,
                      "     Your Fireball spell does 17 dam. to the Bog Troll\n\n"
                      "     The Bog Troll causes 1 damage to you!\n"));
    EXPECT_TRUE(shows(7,
                      "\n    You have killed the Bog Troll!\n"
                      "     You gained  60 gold pieces and 106 experience!\n"));
    // The status screen shows the prizes paid.
    EXPECT_TRUE(shows(9, "Gold Pieces   :          560"));
}

TEST_F(Fight, RefusedSpellsDrawNoBlow) {
    // No attack spell: no cast line, and C is refused without a blow (no random drawn).
    before.attack_spell = 0;
    player = before;
    EXPECT_THROW(play("Y  C ", join({offer, accept, {monster}, troll})), kit::ScriptEnd);
    EXPECT_FALSE(shows(3, "[C]ast"));
    EXPECT_FALSE(shows(3, "spell units"));
    EXPECT_TRUE(shows(4, "     You do not have any attack spells to cast.\n\n     [MORE]"));
    EXPECT_EQ(shot(3), shot(5));
    // A spell but no units left.
    before.attack_spell = 2;
    before.spell_units = 0;
    player = before;
    EXPECT_THROW(play("Y  C ", join({offer, accept, {monster}, troll})), kit::ScriptEnd);
    EXPECT_TRUE(shows(3, "     [C]ast Ice Storm spell\n\n     You have  0  spell units left."));
    EXPECT_TRUE(shows(4, "     You have no spell units left.\n\n     [MORE]"));
    // Units below 0 (a damaged record) are refused as 0 is.
    before.spell_units = -3;
    player = before;
    EXPECT_THROW(play("Y  C ", join({offer, accept, {monster}, troll})), kit::ScriptEnd);
    EXPECT_TRUE(shows(4, "     You have no spell units left.\n\n     [MORE]"));
    EXPECT_EQ(player.spell_units, -3);
}

TEST_F(Visit, StatusScreenLayoutAndColours) {
    before.gold = 1234567;
    before.title = "Squire";
    player = before;
    play("Y V Xy", join({offer, accept, {no_monster}}));
    const kit::Screen& s = keys->shots[3];
    EXPECT_EQ(s.row_text(2).substr(7, 13), "  BOB's Stats");
    EXPECT_EQ(s.cell(2, 10).fg, 12);  // the name display
    EXPECT_EQ(s.cell(2, 16).fg, 8);   // Stats
    EXPECT_EQ(s.row_text(6).substr(5, 20), " * * * Squire * * * ");
    EXPECT_EQ(s.cell(6, 6).bg, 1);
    EXPECT_EQ(s.cell(6, 6).fg, 10);
    EXPECT_EQ(s.row_text(6).substr(39, 18), "Moves left    : 8 ");
    EXPECT_EQ(s.cell(6, 40).fg, 3);
    EXPECT_EQ(s.cell(6, 40).bg, 0);
    EXPECT_EQ(s.cell(6, 56).fg, 5);
    EXPECT_EQ(s.row_text(8).substr(39, 28), "Gold Pieces   :    1,234,567");
    EXPECT_EQ(s.cell(8, 40).fg, 11);
    EXPECT_EQ(s.cell(8, 59).fg, 10);
    EXPECT_EQ(s.row_text(12).substr(39, 24), "Attack Spell  : Fireball");
    EXPECT_EQ(s.cell(12, 40).fg, 5);
    EXPECT_EQ(s.row_text(15).substr(5, 26), "Black Onyx Stones     : 3 ");
    EXPECT_EQ(s.cell(15, 6).fg, 12);
    EXPECT_EQ(s.row_text(18).substr(5, 67),
              "Your magical Item is: Wand of Teleportation and has 5 charges left.");
    EXPECT_EQ(s.cell(18, 6).fg, 9);
    EXPECT_EQ(s.cell(18, 28).fg, 11);
    EXPECT_EQ(s.fg, 2);
}

// The caller goes at the status screen: the bytes the terminal code sent for the whole visit
// hold no control byte but its own sequences, and show the name and title as characters.
TEST_F(Visit, HostileNameReachesTheTerminalAsHarmlessCharacters) {
    before.name = "\x1b]0;owned\x07\x1b[2J";
    before.title = "\x1b[5n";
    for (const auto charset : {kit::Charset::utf8, kit::Charset::cp437}) {
        player = before;
        testutil::ScriptedRandom random(join({offer, accept, {no_monster}}));
        const std::string sent = testutil::sent_to_terminal(
            [&] { morvakia::play_visit(player, random, morvakia::read_maps()); }, "Y V", charset);
        EXPECT_EQ(testutil::sent_shows_safely(sent, kit::screen, charset), "")
            << (charset == kit::Charset::utf8 ? "utf8" : "cp437");
        EXPECT_EQ(random.used(), 4u + 2 + 1);
        // The status screen, the name from column 10.
        EXPECT_EQ(kit::screen.row_text(2).substr(9, before.name.size()), before.name);
    }
}

TEST_F(Visit, EveryMapIsReadBeforeTheOffer) {
    std::filesystem::remove(dir / "d04.map");
    try {
        morvakia::read_maps();
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "d04.map: No such file or directory");
    }
    write_file(dir / "d04.map", "1,2,3");
    try {
        morvakia::read_maps();
        FAIL() << "no error";
    } catch (const files::FileError& e) {
        EXPECT_STREQ(e.what(), "d04.map: holds 3 numbers, not 45");
    }
}

// A caller who is gone after the keys given: each wait then ends as a hang-up does.
struct GoneAfter : kit::KeySource {
    explicit GoneAfter(std::string k) : keys(std::move(k)) {}
    unsigned char next_key() override {
        shots.push_back(kit::screen);
        if (keys.empty()) throw kit::EndOfInput();
        const unsigned char k = static_cast<unsigned char>(keys[0]);
        keys.erase(0, 1);
        return k;
    }
    std::string keys;
    std::vector<kit::Screen> shots;
};

// Where the caller goes, and what the character gets: never more than the worst choice open
// there. The troll's fight, played out, goes as pressing A each round would.
TEST_F(Fight, CallerGoneAtEachWaitGetsTheWorstChoiceOpenThere) {
    write_file(dir / "d02.map", hidden_exit_map);
    const std::vector<double> map_2 = {0, 0.2};
    const std::vector<double> kill = {0.99, 0, 0.99, 0, 0.99};        // 9, 1, 9, 1, 9: dead at 27
    const std::vector<double> death = {0, 0.99, 0, 0.99, 0, 0.99};    // 2, 7 three times
    const std::vector<double> death_at_0 = {0, 0.99, 0, 0.99, 0, 0};  // blows 7, 7, 1: 15 to 0
    // Offsets: Gold on hand 69, Experience 73, Life Pts 125, spell units 129, Moves 189.
    auto left = [&](int experience, int life) {
        return expected({{69, 0}, {189, 8}, {73, experience}, {125, life}});
    };
    const std::string dead = expected({{73, 89}, {69, 0}, {189, 0}, {125, 15 - 21}});
    const std::string dead_at_0 = expected({{73, 89}, {69, 0}, {189, 0}, {125, 0}});
    const std::string found = expected({{69, 500 + 1001}, {189, 8}});
    const std::string news = testutil::padded("> ~5BOB~4 was killed today by a~9 Bog Troll!", 75);
    struct Case {
        const char* where;
        std::string keys;
        std::vector<double> values;
        std::string back;  // pl2.dat
        std::string news;  // today's day file, or "" for none
    };
    const Case cases[] = {
        {"the offer", "", offer, expected(), ""},
        {"an unknown key at the offer", "\x03\x1c\x1a", offer, expected(), ""},
        {"the entry [MORE]", "Y", join({offer, accept}), left(100, 15), ""},
        {"a room prompt", "Y ", join({offer, accept, {no_monster}}), left(100, 15), ""},
        {"the status screen", "Y V", join({offer, accept, {no_monster}}), left(100, 15), ""},
        {"the leave question", "Y X", join({offer, accept, {no_monster}}), left(100, 15), ""},
        {"the encounter [MORE], won", "Y ", join({offer, accept, {monster}, troll, kill}),
         left(206, 13), ""},
        {"the fight prompt, won", "Y  ", join({offer, accept, {monster}, troll, kill}),
         left(206, 13), ""},
        {"the fight prompt, lost", "Y  ", join({offer, accept, {monster}, troll, death}), dead,
         news},
        {"the fight prompt, lost at exactly 0 life points", "Y  ",
         join({offer, accept, {monster}, troll, death_at_0}), dead_at_0, news},
        {"the death at exactly 0 life points", "Y  A A A",
         join({offer, accept, {monster}, troll, death_at_0}), dead_at_0, news},
        {"the blow's [MORE], lost", "Y  A", join({offer, accept, {monster}, troll, death}), dead,
         news},
        {"the kill's [MORE]", "Y  C C", join({offer, accept, {monster}, troll, {0.99, 0, 0.99}}),
         expected({{69, 0}, {189, 8}, {73, 206}, {125, 14}, {129, 0}}), ""},
        {"the item found", "Y E", join({offer, map_2, {no_monster, no_monster}}), found, ""},
        {"the death", "Y  A A A", join({offer, accept, {monster}, troll, death}), dead, news},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::filesystem::remove(dir / "pl2.dat");
        std::filesystem::remove(dir / "24.dat");
        player = before;
        GoneAfter gone(c.keys);
        testutil::ScriptedRandom random(c.values);
        kit::set_key_source(&gone);
        morvakia::play_visit(player, random, morvakia::read_maps());
        EXPECT_TRUE(gone.keys.empty());
        EXPECT_EQ(random.used(), c.values.size());
        EXPECT_EQ(returned_bytes(), c.back);
        if (c.news.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir / "24.dat"));
        } else {
            EXPECT_EQ(read_file(dir / "24.dat"), c.news);
        }
        // Played-out rounds draw nothing: the screen is as the last wait left it.
        EXPECT_TRUE(kit::screen.cells == gone.shots.back().cells);
    }
}

TEST_F(Fight, PlayedOutFightEndsAsTheLeaveAfterTenThousandRounds) {
    // Neither side can hurt the other: each round is one weapon attack and one blow.
    before.strength = -1000000;
    before.defense = 1000;
    player = before;
    GoneAfter gone("Y  ");
    testutil::ScriptedRandom random(
        join({offer, accept, {monster}, troll, std::vector<double>(20000, 0.5)}));
    kit::set_key_source(&gone);
    morvakia::play_visit(player, random, morvakia::read_maps());
    EXPECT_EQ(random.used(), 4u + 2 + 1 + 5 + 20000);
    EXPECT_EQ(returned_bytes(), expected({{69, 0}, {189, 8}}));  // Gold on hand, Moves
}

TEST_F(Fight, KillPrizeIsPaidBeforeItsMore) {
    // The kill's [MORE] is the last wait; the prizes are already in the working record.
    EXPECT_THROW(play("Y  C C", join({offer, accept, {monster}, troll, {0.99, 0, 0.99}})),
                 kit::ScriptEnd);
    EXPECT_TRUE(shows(6, "     You gained  60 gold pieces and 106 experience!\n"));
    EXPECT_EQ(player.gold, 500 + 60);
    EXPECT_EQ(player.experience, 100 + 106);
}

TEST_F(Visit, UnreadableStatusScreenIsReportedAndEndsAsAHangUp) {
    const auto values = join({offer, accept, {no_monster}});
    std::filesystem::remove(dir / "ca.ans");
    GoneAfter keys("Y V");
    keys.keys += "N";  // never read
    testutil::ScriptedRandom random(values);
    kit::set_key_source(&keys);
    try {
        morvakia::play_visit(player, random, morvakia::read_maps());
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ca.ans: No such file or directory");
    }
    EXPECT_EQ(keys.keys, "N");
    EXPECT_EQ(returned_bytes(), expected({{69, 0}, {189, 8}}));  // Gold on hand, Moves
}

// The 25 rows of a screen, joined by line feeds, trailing blanks removed per row.
std::string screen_text(const kit::Screen& screen) {
    std::string all;
    for (int row = 1; row <= kit::screen_rows; ++row) {
        std::string line = screen.row_text(row);
        line.erase(line.find_last_not_of(' ') + 1);
        all += line + "\n";
    }
    return all;
}

// A visit played from the start on `before`: the screen at each key wait, pl2.dat at the
// end, and what stopped it, if anything did.
struct Played {
    std::vector<kit::Screen> shots;
    std::string back;
    std::string error;
    std::size_t keys_left = 0, values_left = 0;
};

class KeyTable : public Fight {
  protected:
    Played run(const std::string& key_script, const std::vector<double>& values) {
        std::filesystem::remove(dir / "pl2.dat");
        player = before;
        testutil::ShotKeys shot_keys(key_script);
        testutil::ScriptedRandom random(values);
        kit::set_key_source(&shot_keys);
        Played played;
        try {
            morvakia::play_visit(player, random, morvakia::read_maps());
        } catch (const std::exception& e) {
            played.error = e.what();
        }
        kit::set_key_source(nullptr);
        played.shots = shot_keys.shots;
        played.back = returned_bytes();
        played.keys_left = key_script.size() - shot_keys.used();
        played.values_left = values.size() - random.used();
        return played;
    }
};

// Every wait whose key answers a [MORE], the status screen or a refusal: each of the module's
// command letters pressed there leads to the screen the rules give next, and the visit ends
// with the pl2.dat of the same visit with a key of no meaning pressed there.
TEST_F(KeyTable, KeyThatAnswersAWaitIsNeverTakenAsTheNextChoice) {
    write_file(dir / "d01.map", hidden_exit_map);  // room 1: south to 2, east to the item
    const std::string room = "     As you Examine the Room, You Notice the Exits.\n";
    const std::string exchange = "     [A]ttack with Bamboo Stick\n";
    const auto quiet = join({offer, accept, {no_monster}});
    // The spell does 17 (range 20 - 3), the weapon 2; the troll's blow 1 (random 0) or 7.
    const auto spell_kills = join({offer, accept, {monster}, troll, {0.99, 0, 0.99}});
    const auto weapon_then_spell_kills =
        join({offer, accept, {monster}, troll, {0, 0, 0.99, 0, 0.99}});
    const auto troll_kills = join({offer, accept, {monster}, troll, {0, 0.99, 0, 0.99, 0, 0.99}});
    struct Wait {
        const char* where;
        std::string to_the_wait;
        std::string after;  // from the next screen to the end of the visit
        std::vector<double> values;
        const std::string& next;  // a line of the screen that must follow
        std::int32_t attack_spell = 1, spell_units = 2;
        std::string letters = "YNSWEVXAC";
    };
    const Wait waits[] = {
        {"the entry [MORE]", "Y", "Xy", quiet, room},
        {"the status screen", "Y V", "Xy", quiet, room},
        {"the leave question, not confirmed", "Y X", "Xy", quiet, room, 1, 2, "NSWEVXAC"},
        {"the encounter [MORE]", "Y ", "C C Xy", spell_kills, exchange},
        {"the blow's [MORE] after the weapon", "Y  A", "C C Xy", weapon_then_spell_kills, exchange},
        {"the blow's [MORE] after the spell", "Y  C", "C Xy", spell_kills, exchange},
        {"the refusal of a spell not had", "Y  C", "A A A ", troll_kills, exchange, 0, 2},
        {"the refusal without spell units", "Y  C", "A A A ", troll_kills, exchange, 1, 0},
        {"the kill's [MORE]", "Y  C C", "Xy", spell_kills, room},
    };
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.where);
        before.attack_spell = w.attack_spell;
        before.spell_units = w.spell_units;
        const std::size_t at = w.to_the_wait.size();  // the wait's key; its shot is shots[at]
        const Played plain = run(w.to_the_wait + "Q" + w.after, w.values);
        ASSERT_EQ(plain.error, "");
        ASSERT_EQ(plain.keys_left, 0u);
        ASSERT_EQ(plain.values_left, 0u);
        ASSERT_GT(plain.shots.size(), at + 1);
        EXPECT_NE(screen_text(plain.shots[at + 1]).find(w.next), std::string::npos)
            << screen_text(plain.shots[at + 1]);
        for (const char letter : w.letters) {
            SCOPED_TRACE(std::string("pressed: ") + letter);
            const Played pressed = run(w.to_the_wait + letter + w.after, w.values);
            EXPECT_EQ(pressed.error, "");
            EXPECT_EQ(pressed.keys_left, 0u);
            EXPECT_EQ(pressed.values_left, 0u);
            ASSERT_GT(pressed.shots.size(), at + 1);
            EXPECT_EQ(screen_text(pressed.shots[at + 1]), screen_text(plain.shots[at + 1]));
            EXPECT_TRUE(pressed.back == plain.back);
        }
    }
}

// The fight played out without the caller goes as the fight on the screen with A pressed at
// every choice: a miss runs no kill check (a monster that starts at 0 hit points or fewer, from
// a negative maximum, lives until it is hit), and a blow that leaves exactly 0 is a death.
TEST_F(Fight, PlayedOutFightFollowsTheRulesOfTheFightOnTheScreen) {
    const std::string news = testutil::padded("> ~5BOB~4 was killed today by a~9 Bog Troll!", 75);
    // Offsets: Gold on hand 69, Experience 73, Life Pts 125, Moves 189.
    struct Case {
        const char* what;
        std::int32_t hit_points, life_points, strength;  // strength -100: the weapon misses
        std::string on_screen_keys;                      // the caller then goes
        std::vector<double> rounds;
        std::vector<std::pair<std::size_t, std::int32_t>> back;
        bool died;
    };
    const Case cases[] = {
        // The troll: 0 + (-30) + 1 = -29 hit points, experience prize -29 x 5 + 1 = -144. The
        // weapon misses, the blow does 7: 15, 8, 1, -6.
        {"a negative maximum and a weapon that misses",
         -30,
         15,
         -100,
         "Y  A A A ",
         {0.5, 0.99, 0.5, 0.99, 0.5, 0.99},
         {{73, 89}, {69, 0}, {189, 0}, {125, -6}},
         true},
        // The first hit (2) kills it: the prizes (60 gold, -144 experience), then the leave.
        {"a negative maximum and a weapon that hits",
         -30,
         15,
         10,
         "Y  A",
         {0},
         {{73, 100 - 144}, {69, 0}, {189, 8}},
         false},
        {"a blow that leaves exactly 0",
         20,
         14,
         -100,
         "Y  A A ",
         {0.5, 0.99, 0.5, 0.99},
         {{73, 89}, {69, 0}, {189, 0}, {125, 0}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        before.hit_points = c.hit_points;
        before.life_points = c.life_points;
        before.strength = c.strength;
        std::string back = expected();
        for (const auto& [offset, value] : c.back) testutil::put_le32(back, offset, value);
        for (const std::string& keys : {c.on_screen_keys, std::string("Y ")}) {
            SCOPED_TRACE(keys == "Y " ? "played out from the encounter" : "on the screen");
            std::filesystem::remove(dir / "pl2.dat");
            std::filesystem::remove(dir / "24.dat");
            player = before;
            GoneAfter gone(keys);
            testutil::ScriptedRandom random(join({offer, accept, {monster}, troll, c.rounds}));
            kit::set_key_source(&gone);
            morvakia::play_visit(player, random, morvakia::read_maps());
            EXPECT_TRUE(gone.keys.empty());
            EXPECT_EQ(random.used(), 4u + 2 + 1 + 5 + c.rounds.size());
            EXPECT_EQ(returned_bytes(), back);
            EXPECT_EQ(std::filesystem::exists(dir / "24.dat"), c.died);
            if (c.died) {
                EXPECT_EQ(read_file(dir / "24.dat"), news);
            }
        }
    }
}

TEST_F(Fight, EmptyMonsterFileGivesAnEmptyName) {
    std::filesystem::remove(dir / "emonster.dat");
    EXPECT_THROW(play("Y  ", join({offer, accept, {monster}, troll})), kit::ScriptEnd);
    EXPECT_TRUE(shows(2, "     Upon Entering the Room, You Encounter A\n"));
    EXPECT_TRUE(shows(3, "     's Hit Points"));
    EXPECT_EQ(std::filesystem::file_size(dir / "emonster.dat"), 0u);  // created empty
}

}  // namespace
