/*
 * Plays a mission from the offer to the room that holds the item. mission() draws the assignment
 * and repeats the offer; accept() charges the moves, picks start room and map and hands over to
 * enter_rooms(), which alternates a possible fight with room_screen(). All state sits in the
 * Visit, which examine_room() changes while it draws. The loops have no break: they are left only
 * by a call that does not come back, such as status_screen() throwing kit::EndOfInput.
 */
#include "morvakia/mission.h"

#include "morvakia/combat.h"
#include "morvakia/display.h"
#include "morvakia/outcomes.h"

namespace morvakia {

namespace {

// The offer screen; returns the answer.
char offer_screen(Visit& visit) {
    title_block();
    rule(1);
    colour(4);
    text("     You enter the entrance of the mysterious Morvakian Dungeon");
    line_break();
    rule(1);
    line_break();
    colour(11);
    coloured("     ~9Kototh~2, a 22nd level Wizard, dressed in a bright blue and red robe|");
    text("     approaches you and begins to speak.");
    line_break();
    colour(2);
    line_break();
    text("     Well, ");
    name_display(visit);
    colour(2);
    text(", you need to complete an assignment for me.");
    line_break();
    text("     I am old and no longer have the desire for adventure. I do,");
    line_break();
    text("     however, still collect unique magic items. ");
    line_break();
    text("     If you could find the ");
    colour(12);
    text(visit.mission.item);
    colour(2);
    text(", I would be happy");
    line_break();
    text("     to pay you");
    colour(10);
    number(visit.mission.reward);
    colour(2);
    text("gold pieces.");
    line_break();
    line_break();
    line_break();
    colour(10);
    coloured("     Do you accept the mission ~1[^4y~2/^4N~1]");
    colour(12);
    return key_reader();
}

// The exit that way, or 0 for none.
int exit_of(const Visit& visit, records::Direction d) {
    return visit.mission.rooms[visit.mission.room].exits[d];
}

// The reward goes into the gold before the prompt, so a caller who goes at the key already has it;
// to_field holds the total within the 32-bit field.
void item_found(Visit& visit) {
    Mission& m = visit.mission;
    title_block();
    line_break();
    coloured("     ~2You examine the room and find the ~9");
    text(m.item);
    coloured("~2.");
    line_break();
    text("     Just as you pick it up, you are teleported back to Kototh the Wizard.");
    line_break();
    line_break();
    coloured("     ~7Thank you very much! Here are your^4");
    number(m.reward);
    coloured("~7gold pieces!");
    line_break();
    line_break();
    visit.player.gold = to_field(visit.player.gold + m.reward);
    visit.stage = Stage::item_found;
    coloured("     ~2Kototh takes the ~9");
    text(m.item);
    coloured(" ~2and vanishes.");
    line_break();
    line_break();
    more_prompt();
    key_reader();
    end_visit();
}

// The room screen's top: the potion and the bang happen here. True in the item room.
bool examine_room(Visit& visit) {
    Mission& m = visit.mission;
    title_block();
    line_break();
    colour(2);
    text("     As you Examine the Room, You Notice the Exits.");
    line_break();
    if (m.room == m.potion_room) {
        // 0 marks the potion as drunk. It matches no room, as the start is 1 to 3 and room_screen
        // never returns 0, so a redraw does not heal again.
        m.potion_room = 0;
        colour(7);
        text("     You Find a Potion and Drink it. Your Hit Points are Now At 100%!");
        line_break();
        visit.player.life_points = visit.player.hit_points;
    }
    if (m.rooms[m.room].bang == 1) {
        // Cleared so that the bang comes once, although the same room may be drawn many times.
        m.rooms[m.room].bang = 0;
        colour(15);
        text("     You Suddenly Hear An Extremely Loud Bang, Like Rock Hitting Rock!");
        line_break();
        m.passage = true;
    }
    return m.room == 9;
}

void list_exits(const Visit& visit) {
    // Indexed by records::Direction: the order must stay that of the enum from north to east, as
    // must that of the keys in room_screen.
    static const char* const lines[] = {"     ~1[^4N~1]~2orth", "     ~1[^4S~1]~2outh",
                                        "     ~1[^4W~1]~2est", "     ~1[^4E~1]~2ast"};
    rule(1);
    line_break();
    colour(11);
    for (int d = records::north; d <= records::east; ++d) {
        const int to = exit_of(visit, static_cast<records::Direction>(d));
        if ((to >= 1 && to <= 8) || (to == 9 && visit.mission.passage)) {
            coloured(lines[d]);
            line_break();
        }
    }
    coloured("     ~1[^4V~1]~2iew your attributes|");
    coloured("     ~1[^4X~1]~2 to Leave Dungeon|");
    line_break();
    colour(12);
    text("     Your Choice, ");
    name_display(visit);
    colour(2);
}

// The room screen until a move; returns the room moved to.
int room_screen(Visit& visit) {
    // Each pass examines and draws the room anew: V, an X not confirmed and an unknown key all
    // come back here.
    for (;;) {
        if (examine_room(visit)) item_found(visit);
        list_exits(visit);
        const char choice = key_reader();
        static const char keys[] = {'N', 'S', 'W', 'E'};
        for (int d = records::north; d <= records::east; ++d)
            if (choice == keys[d])
                if (const int to = exit_of(visit, static_cast<records::Direction>(d)); to != 0)
                    return to;
        if (choice == 'V') status_screen(visit);
        if (choice == 'X') leave_dialog(visit);
    }
}

void enter_rooms(Visit& visit) {
    for (;;) {
        line_break();
        // One chance in three before each room entered, the first included: a value of 0.5 gives 1
        // + 1 = 2 and a fight, 0.7 gives 2 + 1 = 3 and none.
        if (random_from_1_to(visit.random, 3) == 2) fight(visit);
        visit.mission.room = room_screen(visit);
    }
}

void accept(Visit& visit) {
    Mission& m = visit.mission;
    // Going in costs two moves, but never takes them below 0: 5 becomes 3, 1 becomes 0.
    visit.player.moves = visit.player.moves > 2 ? visit.player.moves - 2 : 0;
    m.room = static_cast<int>(random_from_1_to(visit.random, 3));
    // Drawn after the start room: swapping the two draws would change the mission that a given run
    // of random values leads to. Drawing from 1 skips the unused maps[0].
    m.rooms = visit.maps[static_cast<std::size_t>(random_from_1_to(visit.random, 7))];
    visit.stage = Stage::dungeon;
    title_block();
    line_break();
    colour(10);
    text("     You proceed on your way, and enter the entry way to the dungeon.");
    line_break();
    line_break();
    line_break();
    more_prompt();
    key_reader();
    enter_rooms(visit);
}

}  // namespace

void make_mission(Visit& visit) {
    Mission& m = visit.mission;
    m.reward = mission_reward(visit.player.level, visit.random.next());
    // The kind word ends in a blank, so the power word is joined on directly: "Ring " and "of
    // Illusion".
    m.item = kind_word(random_from_1_to(visit.random, 5));
    m.item += power_word(random_from_1_to(visit.random, 5));
    m.potion_room = static_cast<int>(random_from_1_to(visit.random, 8));
}

void mission(Visit& visit) {
    // Stays outside the loop, so that a key other than Y or N repeats the same offer instead of
    // drawing another.
    make_mission(visit);
    for (;;) {
        const char answer = offer_screen(visit);
        if (answer == 'Y') accept(visit);
        if (answer == 'N') end_visit();
    }
}

}  // namespace morvakia
