// Monster files for tests: records that differ in every field, and the records of a file.
// Header only: it needs the records library, which the programs' test targets link.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "records/monster.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace testutil {

// A record whose every field, the four unused bytes included, is told apart by `seed`.
inline records::Monster sample_monster(const std::string& name, int seed) {
    records::Monster m;
    m.name = name;
    m.level = 8 + seed % 9;
    m.hit_points = 100 + seed;
    m.strength_rate = 20 + seed;
    m.defense_rate = 30 + seed;
    const std::string tag = " #" + std::to_string(seed);
    m.attack_text_1 = "bites" + tag;
    m.attack_text_2 = "claws" + tag;
    m.attack_text_3 = "stomps" + tag;
    m.kill_text = "Gone" + tag;
    m.died_text = "Alas" + tag;
    m.unused = std::string{'\x01', static_cast<char>(seed), '\xFE', '\0'};
    return m;
}

// Records named "Monster 01" to "Monster NN".
inline std::vector<records::Monster> numbered_monsters(int count) {
    std::vector<records::Monster> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(
            sample_monster(std::string("Monster ") + (i < 10 ? "0" : "") + std::to_string(i), i));
    return list;
}

inline std::string monster_file_bytes(const std::vector<records::Monster>& list) {
    std::string bytes;
    for (const records::Monster& m : list) bytes += monster_bytes(m);
    return bytes;
}

inline void write_monsters(const std::filesystem::path& file,
                           const std::vector<records::Monster>& list) {
    write_file(file, monster_file_bytes(list));
}

// The file cut into records (a partial record at the end left out).
inline std::vector<std::string> monster_records(const std::filesystem::path& file) {
    const std::string bytes = read_file(file);
    std::vector<std::string> list;
    for (std::size_t at = 0; at + records::Monster::size <= bytes.size();
         at += records::Monster::size)
        list.push_back(bytes.substr(at, records::Monster::size));
    return list;
}

}  // namespace testutil
