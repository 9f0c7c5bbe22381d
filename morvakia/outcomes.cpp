/*
 * Settles what a kill, a death or an early departure does to the character, and draws the screens
 * that tell of it. kill_check and death_check return at once when the hit points are above 0;
 * otherwise they change the character before they wait for a key, so going at the prompt does not
 * undo the result. The Visit carries character, monster and stage between the calls. A death and a
 * confirmed departure also write the character to pl2.dat here; a kill changes only the Visit.
 */
#include "morvakia/outcomes.h"

#include <exception>

#include "kit/console.h"
#include "kit/keys.h"
#include "kit/names.h"
#include "morvakia/display.h"
#include "morvakia/hand_off.h"
#include "morvakia/lock_waits.h"
#include "records/field.h"
#include "records/text_line.h"

namespace morvakia {

bool kill_check(Visit& visit) {
    Monster& m = visit.monster;
    if (!killed(m.hit_points)) return false;
    m.hit_points = 0;
    line_break();
    rule(1);
    colour(28);
    text("     You have killed the " + m.name + "!");
    line_break();
    colour(11);
    coloured("     ~2You gained ~9");
    number(m.gold_prize);
    coloured("~2gold pieces and~9");
    number(m.experience_prize);
    coloured("~2experience!");
    line_break();
    line_break();
    // Paid before the [MORE]: the prize shown is the caller's, whatever happens at the key.
    pay_prizes(visit);
    // Set after pay_prizes, so this stage means that the prizes are already in the character.
    visit.stage = Stage::monster_killed;
    more_prompt();
    key_reader();
    return true;
}

void pay_prizes(Visit& visit) {
    const Monster& m = visit.monster;
    // Both totals are held to the range of their 32-bit fields, so a prize that would pass the
    // maximum stops there.
    visit.player.gold = to_field(visit.player.gold + m.gold_prize);
    visit.player.experience = to_field(visit.player.experience + m.experience_prize);
}

void take_death_losses(Visit& visit) {
    records::Character& p = visit.player;
    p.experience = to_field(experience_after_death(p.experience));
    p.moves = 0;
    p.gold = 0;
    // Set before either file is touched, so the stage is right even when one of the writes throws.
    visit.stage = Stage::dead;
    // pl2.dat left as it was by a caller gone meanwhile: the news line is written all the same.
    std::exception_ptr not_written;
    // Only StillInUse is held back for the news line's sake; another failure of write_back leaves
    // at once and no line is appended.
    try {
        write_back(p);
    } catch (const StillInUse&) {
        not_written = std::current_exception();
    }
    try {
        records::append_line(records::day_file_name(),
                             news_line(records::trim_right(p.name), visit.monster.name));
    } catch (const StillInUse&) {
        // With both files still in use, the first exception is kept and thrown below. If pl2.dat
        // was written, this one goes on to the caller.
        if (!not_written) throw;
    }
    // Thrown on from here, it makes death_check skip its closing message, the key and end_visit.
    if (not_written) std::rethrow_exception(not_written);
}

void death_check(Visit& visit) {
    records::Character& p = visit.player;
    if (!dead(p.life_points)) return;
    rule(1);
    colour(26);
    text("     You have been killed by the " + visit.monster.name + "!");
    line_break();
    colour(11);
    text("     You lost 10% experience and all gold onhand!");
    line_break();
    take_death_losses(visit);
    line_break();
    colour(2);
    text("     Don't Fret, you can play again tomorrow (unless...)");
    line_break();
    key_reader();
    end_visit();
}

namespace {

// Leaves colour 10 set for the value that follows; a value in another colour needs its own colour
// call after the label, as the moves have.
void label(int row, int column, int fg, std::string_view s) {
    kit::move_to(kit::screen, row, column);
    colour(fg);
    text(s);
    colour(10);
}

}  // namespace

void status_screen(Visit& visit) {
    const records::Character& p = visit.player;
    try {
        kit::show_screen_file("ca.ans");
    } catch (const std::exception&) {
        // Read before the offer, yet gone now: reported at the end, and the visit ends as if
        // the caller had hung up here.
        visit.error = std::current_exception();
        throw kit::EndOfInput();
    }
    kit::move_to(kit::screen, 2, 8);
    colour(15);
    text("  ");
    name_display(visit);
    colour(15);
    text("'s ");
    colour(8);
    text("Stats");
    for (int i = 0; i < 4; ++i) line_break();

    kit::move_to(kit::screen, 6, 6);
    kit::set_colours(kit::screen, 10, 1);
    text(" * * * " + std::string(records::trim_right(p.title)) + " * * * ");
    label(6, 40, 3, "Moves left    :");
    colour(5);
    number(p.moves);

    label(8, 6, 11, "Level         :");
    number(p.level);
    label(8, 40, 11, "Gold Pieces   :");
    text(gold_text(p.gold));
    label(9, 6, 11, "Experience    :");
    number(p.experience);
    label(9, 40, 11, "Weapon        : ");
    text(kit::weapon_name(p.weapon));
    label(10, 6, 11, "Hit Points    :");
    // life_points is the current value, which death_check tests; hit_points is the maximum, to
    // which the potion restores it.
    number(p.life_points);
    text("/");
    number(p.hit_points);
    label(10, 40, 11, "Armour        : ");
    text(kit::armour_name(p.armour));
    label(11, 6, 11, "Str. Rating   :");
    number(p.strength);
    label(12, 6, 11, "Defense Rating:");
    number(p.defense);
    label(12, 40, 5, "Attack Spell  : ");
    text(kit::attack_spell_name(p.attack_spell));
    label(13, 6, 11, "Spell Units   :");
    number(p.spell_units);
    label(13, 40, 5, "Defense Spell : ");
    text(kit::defense_spell_name(p.defense_spell));
    label(15, 6, 12, "Black Onyx Stones     :");
    number(p.black_onyx);
    label(16, 6, 12, "Blue Diamonds         :");
    number(p.blue_diamonds);
    label(18, 6, 9, "Your magical Item is: ");
    colour(11);
    text(kit::magic_item_name(p.magic_item));
    colour(9);
    text(" and has");
    colour(11);
    number(p.item_charges);
    colour(9);
    text("charges left.");
    colour(2);
    key_reader();
}

void leave_dialog(Visit& visit) {
    line_break();
    rule(1);
    line_break();
    coloured("     ~2Leaving the Dungeon Without Completing Your Mission will");
    line_break();
    coloured("     Cost You ^5ALL~2 of your gold!");
    line_break();
    line_break();
    coloured("     ~7Are You Sure You Want to Exit ~1[^4y/N~1]~7?");
    // An answer other than Y changes nothing and returns to room_screen, which draws the room
    // again.
    if (key_reader() != 'Y') return;
    // Must come before write_back, or pl2.dat would keep the gold. If write_back throws, end_visit
    // is not reached.
    visit.player.gold = 0;
    write_back(visit.player);
    end_visit();
}

}  // namespace morvakia
