// The map loader: any text either loads into rooms whose exits are 0 to 9, or is refused with
// a message. A loaded map written out again as 45 numbers loads into the same rooms, and the
// winnability check runs on it to the end.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "records/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const records::MapReading reading = records::parse_map(text);
    if (!reading.refusal.empty()) return 0;
    std::string written;
    for (int room = 1; room <= 9; ++room) {
        for (int exit : reading.rooms[room].exits) {
            FUZZ_CHECK(exit >= 0 && exit <= 9);
            written += std::to_string(exit) + ",";
        }
        written += std::to_string(reading.rooms[room].bang) + "\r\n";
    }
    const records::MapReading again = records::parse_map(written);
    FUZZ_CHECK(again.refusal.empty());
    for (int room = 1; room <= 9; ++room) {
        FUZZ_CHECK(again.rooms[room].exits == reading.rooms[room].exits);
        FUZZ_CHECK(again.rooms[room].bang == reading.rooms[room].bang);
    }
    (void)records::map_faults(reading.rooms);
    return 0;
}
