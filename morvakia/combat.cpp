#include "morvakia/combat.h"

#include "kit/names.h"
#include "kit/print_at.h"
#include "morvakia/display.h"
#include "morvakia/outcomes.h"
#include "records/field.h"
#include "records/monster.h"
#include "records/record_file.h"

namespace morvakia {

namespace {

// The two blows of an exchange, shared by the fight on the screen and the fight played out.
// The player's weapon attack: the damage drawn, 0 for a miss; a hit lowers the monster's hit
// points (the caller then runs the kill check; after a miss none runs).
Whole weapon_strikes(Visit& visit) {
    const records::Character& p = visit.player;
    const Whole damage = weapon_damage(p.level, p.weapon, p.strength, visit.monster.defense,
                                       p.combat_factor, visit.random.next());
    visit.monster.hit_points -= damage;
    return damage;
}

// The monster's blow: the damage drawn, 0 for a miss, taken from the player's current hit
// points (the caller then runs the death check).
Whole monster_strikes(Visit& visit) {
    records::Character& p = visit.player;
    const Whole damage =
        blow_damage(visit.monster.attack, p.defense, p.level, p.combat_factor, visit.random.next());
    p.life_points = to_field(p.life_points - damage);
    return damage;
}

void encounter_screen(Visit& visit) {
    title_block();
    line_break();
    coloured("     ~2Upon Entering the Room, You Encounter A ~9");
    text(visit.monster.name);
    line_break();
    line_break();
    more_prompt();
    key_reader();
}

// The exchange screen; returns the player's choice.
char fight_screen(Visit& visit) {
    const records::Character& p = visit.player;
    title_block();
    line_break();
    colour(2);
    text("     Your Hit points");
    kit::tab_to(45);
    text(":");
    number(p.life_points);
    text("of");
    number(p.hit_points);
    line_break();
    colour(3);
    text("     " + visit.monster.name + "'s Hit Points");
    kit::tab_to(45);
    text(":");
    number(visit.monster.hit_points);
    line_break();
    rule(1);
    line_break();
    colour(10);
    coloured("     ~1[^4A~1]~2ttack with ^5");
    text(kit::weapon_name(p.weapon));
    line_break();
    if (p.attack_spell > 0) {
        coloured("     ~1[^4C~1]~2ast ^2");
        text(kit::attack_spell_name(p.attack_spell));
        coloured("~2 spell");
    }
    line_break();
    line_break();
    colour(12);
    if (p.attack_spell > 0) {
        text("     You have ");
        colour(10);
        number(p.spell_units);
        colour(12);
        text(" spell units left. ");
        line_break();
    }
    colour(11);
    line_break();
    colour(2);
    text("     Your Choice, ");
    name_display(visit);
    colour(2);
    const char choice = key_reader();
    line_break();
    return choice;
}

void monster_blow(Visit& visit) {
    colour(11);
    coloured("     ~2The ~9");
    text(visit.monster.name);
    coloured(" ~2causes^0");
    const Whole damage = monster_strikes(visit);
    number(damage);
    coloured("~2damage to you! ");
    if (damage == 0) coloured("~1[~5Missed~1]|");
    line_break();
    death_check(visit);
    colour(2);
    more_prompt();
    key_reader();
}

// The monster takes a hit of the spell; true when that killed it.
bool hit_monster(Visit& visit, Whole damage) {
    // Subtracted before kill_check() so that it judges what is left after this hit.
    visit.monster.hit_points -= damage;
    if (kill_check(visit)) return true;
    line_break();
    return false;
}

// True when the monster is dead.
bool weapon_attack(Visit& visit) {
    const records::Character& p = visit.player;
    rule(1);
    line_break();
    line_break();
    colour(12);
    coloured("     ~2You Attack With Your ^0");
    text(kit::weapon_name(p.weapon));
    coloured("~2 & ");
    const Whole damage = weapon_strikes(visit);
    if (damage == 0) {
        coloured("     miss the ~9");
        text(visit.monster.name);
        line_break();
    } else {
        coloured("do^0");
        number(damage);
        coloured("~2damage.|");
        if (kill_check(visit)) return true;
        line_break();
    }
    monster_blow(visit);
    return false;
}

// A spell refused before it is cast: no blow follows.
void refuse_spell(std::string_view why) {
    text(why);
    line_break();
    line_break();
    more_prompt();
    key_reader();
}

// True when the monster is dead.
bool cast_spell(Visit& visit) {
    records::Character& p = visit.player;
    rule(1);
    line_break();
    line_break();
    if (p.attack_spell == 0) {
        refuse_spell("     You do not have any attack spells to cast.");
        return false;
    }
    if (p.spell_units <= 0) {
        refuse_spell("     You have no spell units left.");
        return false;
    }
    p.spell_units -= 1;
    coloured("     ~2Your ^0");
    text(kit::attack_spell_name(p.attack_spell));
    coloured(" ~2spell ");
    const Whole range =
        spell_range(p.attack_spell, p.level, p.combat_factor, visit.monster.defense);
    if (range == 0) {
        coloured("doesn't damage the ~9");
        text(visit.monster.name);
        line_break();
        line_break();
    } else {
        const Whole damage = spell_damage(range, p.hit_points, visit.random.next());
        coloured("~2does^0");
        number(damage);
        coloured("~2dam. to the ~9");
        text(visit.monster.name);
        line_break();
        if (hit_monster(visit, damage)) return true;
    }
    monster_blow(visit);
    return false;
}

}  // namespace

void draw_monster(Visit& visit) {
    const records::Character& p = visit.player;
    records::RecordFile file("emonster.dat", records::Monster::size, records::Access::read_only);
    const long count = file.count();
    const Whole pick = random_from_1_to(visit.random, count);
    // With an empty file nothing is read and the monster keeps the name it had. Otherwise pick is
    // a record number counted from 1.
    if (count > 0) {
        const auto record = records::Monster::decode(file.read(static_cast<long>(pick)));
        visit.monster.name = std::string(records::trim_right(record.name));
    }
    file.close();
    // Kind and R are drawn in separate statements because C++ leaves the evaluation order of a
    // call's arguments open; nested in monster_stats(), they could swap their random numbers.
    const Whole kind = random_from_1_to(visit.random, 5);
    const Whole r = monster_roll(p.level, visit.random.next());
    const MonsterStats stats = monster_stats(kind, p.level, p.hit_points, r);
    visit.monster.hit_points = stats.hit_points;
    visit.monster.attack = stats.attack;
    visit.monster.defense = stats.defense;
    visit.monster.gold_prize = gold_prize(p.level, visit.random.next());
    visit.monster.experience_prize =
        experience_prize(stats.hit_points, p.level, visit.random.next());
}

void fight(Visit& visit) {
    draw_monster(visit);
    visit.stage = Stage::fight;
    encounter_screen(visit);
    for (;;) {
        const char choice = fight_screen(visit);
        if (choice == 'A' && weapon_attack(visit)) break;
        if (choice == 'C' && cast_spell(visit)) break;
    }
    visit.stage = Stage::dungeon;
}

bool play_out_fight(Visit& visit) {
    records::Character& p = visit.player;
    Monster& m = visit.monster;
    constexpr int most_rounds = 10'000;
    // The exchanges of the screen, without the screen: a hit runs the kill check, a miss
    // none, and every blow of the monster the death check.
    for (int round = 0; round < most_rounds; ++round) {
        if (weapon_strikes(visit) != 0 && killed(m.hit_points)) {
            m.hit_points = 0;
            pay_prizes(visit);
            return false;
        }
        monster_strikes(visit);
        if (dead(p.life_points)) {
            take_death_losses(visit);
            return true;
        }
    }
    return false;
}

}  // namespace morvakia
