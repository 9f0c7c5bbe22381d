/*
 * Judges a map by searching outward from each start room and looking at which rooms come up under
 * different limits. map_problems runs the one search, reached, with every exit open, with bang
 * rooms closed, and with exits to room 9 hidden, then onward from the bang rooms found. Each rule
 * a start room breaks adds its own line of text.
 */
#include "util/map_oracle.h"

#include <array>
#include <vector>

namespace testutil {

namespace {

using records::RoomTable;

using Rooms = std::array<bool, 10>;

// The rooms reached from `start`, never leaving room 9, over exits that `usable` allows;
// rooms for which `blocked` holds are not entered.
template <typename Usable, typename Blocked>
Rooms reached(const RoomTable& rooms, int start, Usable usable, Blocked blocked) {
    Rooms seen{};
    std::vector<int> todo{start};
    seen[start] = true;
    while (!todo.empty()) {
        const int room = todo.back();
        todo.pop_back();
        if (room == 9) continue;
        for (int next : rooms[room].exits) {
            // The range test comes first because next indexes seen.
            if (next < 1 || next > 9 || seen[next] || !usable(next) || blocked(next)) continue;
            seen[next] = true;
            todo.push_back(next);
        }
    }
    return seen;
}

}  // namespace

std::vector<std::string> map_problems(const RoomTable& rooms) {
    std::vector<std::string> problems;
    const auto any = [](int) { return true; };
    const auto none = [](int) { return false; };
    const auto bang_room = [&](int room) { return rooms[room].bang == 1; };
    const auto listed = [](int room) { return room != 9; };
    for (int start = 1; start <= 3; ++start) {
        const std::string from = " from room " + std::to_string(start);
        const Rooms all = reached(rooms, start, any, none);
        for (int room = 1; room <= 9; ++room)
            if (!all[room])
                problems.push_back("room " + std::to_string(room) + " unreachable" + from);
        // The search never applies blocked to its own start, so a start that is itself a bang room
        // is skipped here.
        if (!bang_room(start) && reached(rooms, start, any, bang_room)[9])
            problems.push_back("item room reachable without a bang" + from);
        // Before the bang only exits 1 to 8 are listed; after it, exit 9 as well.
        const Rooms before = reached(rooms, start, listed, none);
        bool won = false;
        // A win has two legs: if start 1 reaches bang room 5 by listed exits, a second search from
        // 5 with every exit open must reach 9.
        for (int room = 1; room <= 8; ++room)
            if (before[room] && bang_room(room) && reached(rooms, room, any, none)[9]) won = true;
        if (!won) problems.push_back("item room not reachable by listed exits" + from);
    }
    return problems;
}

}  // namespace testutil
