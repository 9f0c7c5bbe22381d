/*
 * Turns a map number into its room table, raising a refusal returned by the parser as an exception
 * with the resolved file name.
 */
#include "morvakia/maps.h"

#include "morvakia/text_file.h"
#include "records/file.h"
#include "records/file_names.h"

namespace morvakia {

records::RoomTable read_map(int map) {
    const std::string name = records::resolve_name(records::map_file_name(map));
    records::MapReading reading = records::parse_map(read_text_file(name));
    if (!reading.refusal.empty()) throw records::FileError(name, reading.refusal);
    return reading.rooms;
}

}  // namespace morvakia
