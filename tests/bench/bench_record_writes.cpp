// The cost of one accepted in-place change: a record written (an edit) and a record appended,
// each under the file's lock and flushed to disk (fdatasync) as the programs do, against the
// same lock and write without the flush. player.dat of 1,000 characters in a directory on the
// disk under test (the first argument; a temporary directory when none). Then an editor's save
// of the record it holds (records/held_record.h: the whole file is looked over under the lock
// for the record's twins) in files of 1,000 and 100,000 characters. Prints figures; asserts
// nothing.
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
    if (argc > 1) fs::remove_all(dir);
    return 0;
}
