/*
 * Turns the text of a map file into a room table and judges whether the mission can be played on
 * it. parse_map checks the form and the exit range, and read_map wraps it for files, turning a
 * refusal into an exception. map_faults then works on a finished table, walking the exits with
 * reached, first from the start rooms and then from the bang rooms.
 */
#include "records/map.h"

#include <charconv>

#include "files/file.h"
#include "files/file_names.h"
#include "records/text_file.h"

namespace records {

// The leading zero is fixed and the range is not checked: 3 gives d03.map, but 10 would give
// d010.map.
std::string map_file_name(int map) {
    return "d0" + std::to_string(map) + ".map";
}

// Test `refusal` before using `rooms`: a bad exit is noticed while the table is being filled, so a
// refused reading can hold some of the rooms.
MapReading parse_map(std::string_view text) {
    MapReading reading;
    std::vector<int> numbers;
    std::size_t i = 0;
    auto separator = [](char c) {
        return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    // Text after the 45th number is never looked at. A run of separators counts as one, so two
    // commas in a row do not make an empty number.
    while (numbers.size() < 45 && i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !separator(text[end])) ++end;
        std::string_view item = text.substr(i, end - i);
        // from_chars accepts a minus sign but no plus sign, so one plus is dropped first. A lone
        // plus leaves an empty item, which is refused below.
        if (!item.empty() && item[0] == '+') item.remove_prefix(1);
        int value = 0;
        const auto [rest, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The number must use up the whole item, so 3x is refused; a value too large for an int
        // sets `error` and is refused too.
        if (error != std::errc() || rest != item.data() + item.size()) {
            reading.refusal = "number " + std::to_string(numbers.size() + 1) + " is not a number";
            return reading;
        }
        numbers.push_back(value);
        i = end;
    }
    if (numbers.size() < 45) {
        reading.refusal = "holds " + std::to_string(numbers.size()) + " numbers, not 45";
        return reading;
    }
    static const char* const directions[] = {"north", "south", "west", "east"};
    for (int room = 1; room <= 9; ++room) {
        for (int d = 0; d < 4; ++d) {
            // Each room takes five numbers in a row, four exits and then the bang flag. The east
            // exit of room 2 is at (2 - 1) * 5 + 3 = 8, the ninth number, and its flag follows at
            // 9.
            const int exit = numbers[(room - 1) * 5 + d];
            if (exit < 0 || exit > 9) {
                reading.refusal = "room " + std::to_string(room) + " has the " + directions[d] +
                                  " exit " + std::to_string(exit) + ", not one of 0 to 9";
                return reading;
            }
            reading.rooms[room].exits[d] = exit;
        }
        // Taken over without a range check; map_faults counts only the value 1 as a bang room.
        reading.rooms[room].bang = numbers[(room - 1) * 5 + 4];
    }
    return reading;
}

RoomTable read_map(int map) {
    const std::string name = files::resolve_name(map_file_name(map));
    MapReading reading = parse_map(read_text_file(name));
    if (!reading.refusal.empty()) throw files::FileError(name, reading.refusal);
    return reading.rooms;
}

namespace {

using Rooms = std::array<bool, 10>;

// The rooms reached from `start`, never leaving room 9, over exits that `usable` allows;
// rooms for which `blocked` holds are not entered.
template <typename Usable, typename Blocked>
Rooms reached(const RoomTable& rooms, int start, Usable usable, Blocked blocked) {
    // A room is marked when it is pushed, so it enters the list once and maps with loops still
    // end. `start` is marked without asking `usable` or `blocked`.
    Rooms seen{};
    std::vector<int> todo{start};
    seen[start] = true;
    while (!todo.empty()) {
        const int room = todo.back();
        todo.pop_back();
        if (room == 9) continue;
        for (int next : rooms[room].exits) {
            // Exit 0 leads nowhere, and the bounds keep the index inside `seen` even for a table
            // that did not come from parse_map.
            if (next < 1 || next > 9 || seen[next] || !usable(next) || blocked(next)) continue;
            seen[next] = true;
            todo.push_back(next);
        }
    }
    return seen;
}

}  // namespace

std::vector<std::string> map_faults(const RoomTable& rooms) {
    std::vector<std::string> faults;
    const auto any = [](int) { return true; };
    const auto none = [](int) { return false; };
    Rooms from_start{};
    // Joins the walks from the three start rooms: a room counts as reached when one of them leads
    // there.
    for (int start = 1; start <= 3; ++start) {
        const Rooms all = reached(rooms, start, any, none);
        for (int room = 1; room <= 9; ++room) from_start[room] = from_start[room] || all[room];
    }
    for (int room = 4; room <= 9; ++room)
        if (!from_start[room])
            faults.push_back("room " + std::to_string(room) +
                             " cannot be reached from rooms 1 to 3");
    // A bang room reached from a start, and from it a room whose exit leads to the item room.
    bool findable = false;
    // A second walk starts at each reached bang room and includes that room itself. With 1 leading
    // to 4, a bang in 4, 4 leading to 5 and an exit 9 in 5, the walk from 4 holds 4 and 5, and the
    // item is findable.
    for (int bang = 1; bang <= 8; ++bang) {
        if (!from_start[bang] || rooms[bang].bang != 1) continue;
        const Rooms onward = reached(rooms, bang, any, none);
        for (int room = 1; room <= 8; ++room)
            for (int exit : rooms[room].exits)
                if (onward[room] && exit == 9) findable = true;
    }
    if (!findable)
        faults.push_back(
            "the item cannot be found: no room with an exit 9 is reached through a bang room");
    return faults;
}

}  // namespace records
