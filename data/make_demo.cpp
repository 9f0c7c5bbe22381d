// Fills a demo game directory (the current directory) with a few sample characters, monsters,
// town events, news, wall lines and mail, the moves per day and the module lists. A file that
// already exists is left alone, so the sysop's own changes to the demo survive a rebuild.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "records/character.h"
#include "records/mail.h"
#include "records/module_entry.h"
#include "records/monster.h"
#include "records/record_file.h"
#include "records/rewrite.h"
#include "records/text_line.h"

namespace {

using records::Character;

// access() follows links and any failure counts as missing, not just an absent file: a link to a
// missing file, or a directory that may not be searched, gives true as well. The writers then go
// ahead and meet the real error themselves.
bool missing(const std::string& name) {
    return access(files::resolve_name(name).c_str(), F_OK) != 0;
}

// Writes the encoded records in order, or nothing at all when the file exists. The records arrive
// already encoded, so the check skips the writing but not the encoding. A changed sample shows up
// in an existing demo only after its file is deleted.
void write_records(const std::string& name, std::size_t size,
                   const std::vector<std::string>& records) {
    if (!missing(name)) return;
    // The check above has to come before this, since afterwards the file can no longer be told
    // from one the sysop already had. Record numbers start at 1, so records[0] becomes record 1.
    records::RecordFile file(name, size);
    for (std::size_t i = 0; i < records.size(); ++i)
        file.write(static_cast<long>(i) + 1, records[i]);
    file.close();
}

void write_lines(const std::string& name, const std::vector<std::string>& lines) {
    // Tested once, before the first append: asked again for each line, the check would find the
    // file just begun and stop after one line.
    if (!missing(name)) return;
    for (const std::string& line : lines) records::append_line(name, line);
}

// A character whose ratings follow from its level, weapon and armour, as the editors keep them.
std::string character(const std::string& name, const std::string& title, int level, int weapon,
                      int armour, int gold, int status) {
    // Worked through for ALDRIC THE BOLD, level 7, weapon 6, armour 5: experience 12250, strength
    // 42 + 12 = 54, defense 35 + 8 = 43, hit points 119 + 2 = 121. The bonuses and the per-level
    // rates go into the totals, so a change to one of them must be made in both places.
    Character c;
    c.first_name = "4";
    c.name = name;
    // Cycles through 1 to 3 as the level rises: level 7 gives 2 and level 9 gives 1.
    c.combat_factor = 1 + level % 3;
    c.title = title;
    c.gold = gold;
    c.experience = level * level * 250;
    c.level = level;
    c.weapon = weapon;
    c.strength_per_level = 6;
    // Integer division makes this exactly twice the weapon number: weapon 6 gives 37 / 3 = 12.
    c.strength_bonus = (weapon * 6 + 1) / 3;
    c.strength = level * 6 + c.strength_bonus;
    c.armour = armour;
    c.defense_per_level = 5;
    // The added 1 rounds five thirds of the armour to the nearest whole number: armour 1 gives 2,
    // armour 2 gives 3 and armour 5 gives 8.
    c.defense_bonus = (armour * 5 + 1) / 3;
    c.defense = level * 5 + c.defense_bonus;
    c.hit_points_per_level = 17;
    c.hit_points_bonus = 2;
    c.hit_points = level * 17 + 2;
    // Set after hit_points, from which it is copied, so every sample character starts unhurt.
    c.life_points = c.hit_points;
    c.spell_units = level;
    // The halves and thirds round down, so TILLY FERNWEATHER at level 1 gets no attack spell, no
    // defense spell and no blue diamonds, while OSWIN HALLOWAY at level 3 gets one of each.
    c.attack_spell = level / 2;
    c.defense_spell = level / 3;
    c.black_onyx = level;
    c.blue_diamonds = level / 2;
    // The remainder keeps the number to one digit, 0 to 9; for the levels used below, 1 to 9, it
    // is the level itself.
    c.magic_item = level % 10;
    c.item_charges = level;
    c.day_stamp = 1;
    c.moves = 20;
    c.bank_gold = gold * 3;
    c.bank_moves = 5;
    c.status = status;
    return c.encode();
}

// Ratings scale with the level alone: the level 3 Bog Troll gets 60 hit points, strength rate 21
// and defense rate 15. Only the first attack text differs between monsters; the other two are
// shared.
std::string monster(const std::string& name, int level, const std::string& attack,
                    const std::string& kill, const std::string& died) {
    records::Monster m;
    m.name = name;
    m.level = level;
    m.hit_points = level * 20;
    m.strength_rate = level * 7;
    m.defense_rate = level * 5;
    m.attack_text_1 = attack;
    m.attack_text_2 = "lashes out with its claws";
    m.attack_text_3 = "bites you";
    m.kill_text = kill;
    m.died_text = died;
    return m.encode();
}

std::string mail(const std::string& to, const std::string& from,
                 const std::vector<std::string>& lines) {
    records::Mail m;
    m.to = to;
    m.from = from;
    // Stops at whichever runs out first: lines beyond what a message holds are dropped, and the
    // lines of a shorter message that are not filled keep their initial value.
    for (std::size_t i = 0; i < lines.size() && i < m.lines.size(); ++i) m.lines[i] = lines[i];
    return m.encode();
}

// The braces fill ModuleEntry by position, so the order of its fields matters here. Callers pad
// the file name with blanks to 12 characters themselves.
std::string module(const std::string& file_name, const std::string& description) {
    return records::ModuleEntry{file_name, description}.encode();
}

// Each file is checked on its own, so a directory with only some of them gets just the rest. The
// samples refer to one another: senders and readers of the mail are spelled exactly as in
// player.dat, the "~5" of "~5MIRELLE" included, so a renamed character has to be renamed in the
// mail, news and wall lines too.
void make_demo() {
    write_records("player.dat", Character::size,
                  {character("ALDRIC THE BOLD", "Knight", 7, 6, 5, 1200, 0),
                   character("~5MIRELLE", "Sorceress", 5, 3, 2, 640, 88),
                   character("GRUNDOK", "Barbarian", 9, 9, 7, 3100, 1),
                   character("TILLY FERNWEATHER", "Squire", 1, 1, 1, 35, 0),
                   character("OSWIN HALLOWAY", "Ranger", 3, 4, 3, 410, 0)});
    write_records("sysbunch.dat", Character::size,
                  {character("THE SYSOP", "Overlord", 9, 9, 9, 99999, 0),
                   character("WARDEN KESS", "Gatekeeper", 6, 5, 6, 5000, 0)});
    write_records("monster.dat", records::Monster::size,
                  {monster("Dread Wyrm", 9, "breathes black fire", "Another morsel for my hoard",
                           "The mountain will remember me")});
    // Same record layout and size as monster.dat, with several monsters of rising level.
    write_records(
        "emonster.dat", records::Monster::size,
        {monster("Cave Rat", 1, "nibbles your ankle", "Squeak!", "Squeak..."),
         monster("Bog Troll", 3, "swings a mossy club", "Troll hungry", "Troll sleep"),
         monster("Skeleton Knight", 5, "slashes with a rusted blade", "Join us", "At last, rest"),
         monster("Shadow Hound", 7, "howls and leaps", "Grrrr", "Whimper")});
    write_lines("rn.dat", {"> ~2A travelling bard sings of the ~9Morvakian Dungeons~2.",
                           "> ~2The smith has sharpened every blade in town.",
                           "> ~2A strange fog rolls in from the marshes tonight."});
    // The name is worked out when the program runs. If a later run gets another name, the check
    // finds no such file and the same news is written again under it.
    write_lines(records::day_file_name(),
                {"> ~5GRUNDOK~4 was killed today by a~9 Shadow Hound!",
                 "> ~2ALDRIC THE BOLD reached level ^07~2 in the realm of Orvane.",
                 "> ~5OSWIN HALLOWAY~4 was killed today by a~9 Bog Troll!",
                 "> ~2TILLY FERNWEATHER says the Bog Troll is a stupid ass."});
    // Long enough to scroll, with a few words for the profanity filter to mask.
    write_lines("wall.dat", {"-GRUNDOK WAS HERE. GRUNDOK WILL BE BACK.",
                             "-Whoever took my sandwich from the inn: I know it was you.",
                             "-Selling a rusty sword, barely used. Ask at the smithy.",
                             "-The Bog Troll hits like a falling tree. Bring potions.",
                             "-Shit, that Skeleton Knight got me twice in one day!",
                             "-MIRELLE: the fog spell is back in stock at the tower.",
                             "-Who drew a dragon on the bank door? Classic.",
                             "-Kototh pays well, but his missions are a pain in the ass.",
                             "-Level 5 at last. Thank you, Cave Rats, for your sacrifice.",
                             "-Looking for a party for the third dungeon. Meet at dusk.",
                             "-ALDRIC THE BOLD is not so bold near the marshes.",
                             "-Any Shadow Hound that howls at night: I am coming for you.",
                             "-The innkeeper waters the ale. Everyone knows it.",
                             "-What a dick move, stealing the last healing potion.",
                             "-Gems for sale: black onyx, fair prices, no questions.",
                             "-The tower stairs are slippery after rain. Mind your step.",
                             "-GRUNDOK again. Still here. Still the strongest.",
                             "-Lost: one magic amulet, answers to 'shiny'. Reward!",
                             "-Whoever keeps writing on this wall, learn to spell.",
                             "-The marshes are quiet tonight. Too quiet.",
                             "-TILLY FERNWEATHER will be a knight one day. Watch me.",
                             "-Bank gold is safe gold. Learned that the hard way.",
                             "-Dungeon seven map for trade; it is mostly correct.",
                             "-OSWIN: the bow you sold me snapped. Refund, please."});
    // Mixes live messages with deleted ones: a message deleted by its sender has an empty sender,
    // and one deleted by its reader has an empty addressee, with the text replaced by a notice in
    // both.
    write_records(
        "mail.dat", records::Mail::size,
        {mail("ALDRIC THE BOLD", "~5MIRELLE",
              {"Meet me at the inn at dusk.", "Bring the map of the third dungeon."}),
         mail("GRUNDOK", "", {"(this message was deleted by its sender)"}),
         mail("TILLY FERNWEATHER", "OSWIN HALLOWAY",
              {"Welcome to the realm, squire!", "Stay out of the marshes at night."}),
         mail("", "GRUNDOK", {"(this message was deleted by its reader)"}),
         mail("~5MIRELLE", "ALDRIC THE BOLD", {"I will be there.", "The map is torn, though."}),
         mail("OSWIN HALLOWAY", "GRUNDOK", {"YOUR BOW IS FINE. YOU ARE THE PROBLEM."}),
         mail("", "TILLY FERNWEATHER", {"(this message was deleted by its reader)"}),
         mail("GRUNDOK", "TILLY FERNWEATHER",
              {"Could you teach me to swing an axe?", "I will pay in cave rat tails."}),
         mail("ALDRIC THE BOLD", "OSWIN HALLOWAY", {"The marsh fog spell works. Mostly."}),
         mail("TILLY FERNWEATHER", "~5MIRELLE",
              {"An apprentice robe is waiting for you", "at the tower, if you want it."}),
         mail("", "OSWIN HALLOWAY", {"(this message was deleted by its reader)"}),
         mail("~5MIRELLE", "GRUNDOK", {"GRUNDOK NEEDS NO SPELLS.", "GRUNDOK NEEDS POTIONS."})});
    // The same text sysop_file_text gives for 20, which lies within the 10 to 99 the sysop screen
    // accepts and matches the moves each sample character starts with. The check is made here
    // because this file does not go through write_records or write_lines.
    if (missing("sysop.dat")) records::replace_file("sysop.dat", "sysop.tmp", " 20 \r\n");
    write_records("igmdata.dat", records::ModuleEntry::size,
                  {module("morvakia    ", "~2The ^0Morvakian Dungeons~2 of the wizard Kototh")});
    write_records("dundata.dat", records::ModuleEntry::size,
                  {module("deepmine    ", "~6The Deep Mines"),
                   module("frostfel    ", "~3Frostfell ~9Caverns")});
}

}  // namespace

int main() {
    try {
        // Any failure ends the run with a message and exit status 1, so a calling script can
        // notice it. Files finished before the failure stay, and the next run skips them.
        make_demo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
