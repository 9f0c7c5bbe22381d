#include "morvakia/maps.h"

#include <charconv>
#include <stdexcept>

#include "morvakia/text_file.h"
#include "records/file_names.h"

namespace morvakia {

std::string map_file_name(int map) {
    return "d0" + std::to_string(map) + ".map";
}

RoomTable parse_map(std::string_view text, const std::string& file) {
    std::vector<int> numbers;
    std::size_t i = 0;
    auto separator = [](char c) {
        return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (numbers.size() < 45 && i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !separator(text[end])) ++end;
        std::string_view item = text.substr(i, end - i);
        if (!item.empty() && item[0] == '+') item.remove_prefix(1);
        int value = 0;
        const auto [rest, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (error != std::errc() || rest != item.data() + item.size())
            throw std::runtime_error(file + ": \"" + std::string(text.substr(i, end - i)) +
                                     "\" is not a number");
        numbers.push_back(value);
        i = end;
    }
    if (numbers.size() < 45)
        throw std::runtime_error(file + ": holds " + std::to_string(numbers.size()) +
                                 " numbers, not 45");
    RoomTable rooms{};
    for (int room = 1; room <= 9; ++room) {
        for (int d = 0; d < 4; ++d) rooms[room].exits[d] = numbers[(room - 1) * 5 + d];
        rooms[room].bang = numbers[(room - 1) * 5 + 4];
    }
    return rooms;
}

RoomTable read_map(int map) {
    const std::string name = records::resolve_name(map_file_name(map));
    return parse_map(read_text_file(name), name);
}

namespace {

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
    for (int room = 1; room <= 9; ++room)
        for (int next : rooms[room].exits)
            if (next < 0 || next > 9)
                problems.push_back("room " + std::to_string(room) + " has exit " +
                                   std::to_string(next));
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
        if (!bang_room(start) && reached(rooms, start, any, bang_room)[9])
            problems.push_back("item room reachable without a bang" + from);
        // Before the bang only exits 1 to 8 are listed; after it, exit 9 as well.
        const Rooms before = reached(rooms, start, listed, none);
        bool won = false;
        for (int room = 1; room <= 8; ++room)
            if (before[room] && bang_room(room) && reached(rooms, room, any, none)[9]) won = true;
        if (!won) problems.push_back("item room not reachable by listed exits" + from);
    }
    return problems;
}

}  // namespace morvakia
