// The cost of one accepted in-place change: a record written (an edit) and a record appended,
// each under the file's lock and flushed to disk (fdatasync) as the programs do, against the
// same lock and write without the flush, and an edit with its line in the change journal
// (changes.log, appended under its own lock and flushed). player.dat of 1,000 characters in a
// directory on the disk under test (the first argument; a temporary directory when none). Then
// an editor's save of the record it holds (records/held_record.h: the whole file is looked over
// under the lock for the record's twins) in files of 1,000 and 100,000 characters, and the size
// of the journal line of each kind of change. Prints figures; asserts nothing.
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "records/held_record.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t size = 205;
constexpr int writes = 300;

double median_us(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Write>
std::vector<double> time_each(Write write) {
    std::vector<double> us;
    for (int i = 0; i < writes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        write(i);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return us;
}

void report(const char* what, const std::vector<double>& us) {
    double total = 0;
    for (double u : us) total += u;
    std::printf("%-34s median %8.1f us, mean %8.1f us, max %8.1f us\n", what, median_us(us),
                total / static_cast<double>(us.size()), *std::max_element(us.begin(), us.end()));
}

// The line of one change of each kind, as the editors journal them (typical names and texts).
void journal_sizes() {
    struct Kind {
        const char* what;
        records::Change change;
    };
    const std::string character(205, 'c'), monster(240, 'm'), line(75, 'l'), entry(75, 'e');
    const Kind kinds[] = {
        {"character edit (205-byte record)",
         {"player.dat", 4, "\"TILLY FERNWEATHER\" Gold on hand: 250 -> 9000", character, character,
          "", "", true}},
        {"character added or removed",
         {"player.dat", 7, "\"GRUNDOK\" removed", character, std::nullopt, "", "", true}},
        {"monster edit (240 bytes)",
         {"monster.dat", 3, "\"Bog Troll\" HitPts: 40 -> 60", monster, monster, "", "", true}},
        {"monster added",
         {"emonster.dat", 12, "\"Cave Rat\" added", std::nullopt, monster, "", "", true}},
        {"line added (75 bytes)",
         {"wall.dat", 25, "added \"-" + std::string(60, 'w') + "\"", std::nullopt, line, "", "",
          true}},
        {"line replaced",
         {"wall.dat", 5,
          "replaced \"> " + std::string(60, 'o') + "\" with \"> " + std::string(60, 'n') + "\"",
          line, line, "", "", true}},
        {"IGM or dungeon entry added",
         {"igmdata.dat", 3, "added \"GAME0001.EXE\"", std::nullopt, entry, "", "", true}},
        {"moves per day (sysop.dat)",
         {"sysop.dat", 0, "moves per day: 25 -> 30", " 25 \r\n", " 30 \r\n", "", "", true}},
        {"filter pass (+ a copy of the file)",
         {"wall.dat",
          0,
          "filter: 12 lines masked",
          {},
          {},
          "changes.d/filter-20270104-153300",
          "75000:0123456789abcdef",
          true}},
        {"mail pack (+ the old file, linked)",
         {"mail.dat",
          0,
          "pack: 3 of 40 messages dropped",
          {},
          {},
          "changes.d/pack-20270104-153300",
          "18500:0123456789abcdef",
          true}},
        {"list deleted (+ the file, linked)",
         {"igmdata.dat", 0, "deleted", {}, {}, "changes.d/delete-20270104-153300", "", true}},
        {"game reset (+ the files, linked)",
         {"-",
          0,
          "game reset: mail.dat fcall.dat player.dat realm.dat wall.dat",
          {},
          {},
          "changes.d/reset-20270104-153300",
          "",
          true}},
    };
    std::printf("\nchanges.log per change (time with offset, user \"sysop\"):\n");
    for (const Kind& k : kinds) {
        const std::string text =
            records::journal_line({"2027-01-04T15:30:02+01:00", "sysop", "caretaker", k.change});
        std::printf("  %-36s %4zu bytes\n", k.what, text.size() + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testutil::TempDir temp;
    fs::path dir = argc > 1 ? fs::path(argv[1]) / "bench_record_writes" : temp.path();
    fs::create_directories(dir);
    testutil::InDirectory in(dir);
    testutil::write_file("player.dat", std::string(1000 * size, 'p'));
    std::printf("player.dat of 1000 records in %s, %d writes each\n", dir.c_str(), writes);

    records::RecordFile file("player.dat", size);
    const std::string record(size, 'e');
    report("edit, locked, not flushed", time_each([&](int i) {
               file.file().lock();
               file.file().write_at((i % 1000) * static_cast<std::int64_t>(size), record);
               file.file().unlock();
           }));
    report("edit, locked, flushed (write)",
           time_each([&](int i) { file.write(i % 1000 + 1, record); }));
    report("append, locked, not flushed", time_each([&](int) {
               file.file().lock();
               file.file().write_at(file.count() * static_cast<std::int64_t>(size), record);
               file.file().unlock();
           }));
    report("append, locked, flushed (append)", time_each([&](int) { file.append(record); }));
    const std::string before(size, 'b');
    report("edit, flushed, journaled", time_each([&](int i) {
               file.write(i % 1000 + 1, record);
               records::Change change{
                   "player.dat", i % 1000 + 1, "\"TILLY FERNWEATHER\" Gold on hand: 250 -> 9000",
                   before,       record,       "",
                   "",           true};
               records::append_journal("caretaker", change);
           }));
    file.close();

    for (long count : {1000L, 100000L}) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(count) * size);
        for (long n = 1; n <= count; ++n) {
            std::string r(size, 'r');
            r.replace(0, std::to_string(n).size(), std::to_string(n));  // no two alike
            bytes += r;
        }
        testutil::write_file("player.dat", bytes);
        records::RecordFile held_file("player.dat", size);
        std::optional<records::HeldRecord> held =
            records::hold_record(held_file, count / 2, held_file.read(count / 2));
        const std::string versions[2] = {std::string(size, 'a'), std::string(size, 'b')};
        const std::string what = "save of a held record, " + std::to_string(count);
        report(what.c_str(), time_each([&](int i) {
                   if (!records::write_held(held_file, *held, versions[i % 2])) std::abort();
               }));
        held_file.close();
    }
    journal_sizes();
    if (argc > 1) fs::remove_all(dir);
    return 0;
}
