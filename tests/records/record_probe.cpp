// Probe for the race tests: one record-file operation as a program of its own, in the current
// directory; a file error is reported as a program reports it.
//   record_probe rewrite FILE SCRATCH SIZE DROP   rewrites FILE without the records whose
//                                                 first byte is DROP
//   record_probe append FILE SIZE FILL             appends a record of FILL repeated
//   record_probe put FILE SIZE N FILL              writes record N as FILL repeated
//   record_probe read FILE SIZE N                  prints record N
//   record_probe remove FILE N FILL                removes the character record N holding FILL
//                                                 repeated, through temp.dat
//   record_probe first FILE FILL                   puts a record of FILL repeated (205 bytes)
//                                                 as record 1, through pl2.tmp
#include <iostream>
#include <string>

#include "records/character_file.h"
#include "records/record_file.h"
#include "records/rewrite.h"

namespace {

// `fill` repeated and cut to `size` bytes.
std::string repeated(const std::string& fill, std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += fill;
    return bytes.substr(0, size);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "rewrite" && argc == 6) {
            const char drop = argv[5][0];
            records::rewrite_records(argv[2], argv[3], std::stoul(argv[4]),
                                     [&](std::string_view r) { return r[0] != drop; });
        } else if (command == "append" && argc == 5) {
            const std::size_t size = std::stoul(argv[3]);
            records::RecordFile(argv[2], size).append(repeated(argv[4], size));
        } else if (command == "put" && argc == 6) {
            const std::size_t size = std::stoul(argv[3]);
            records::RecordFile(argv[2], size).write(std::stol(argv[4]), repeated(argv[5], size));
        } else if (command == "read" && argc == 5) {
            records::RecordFile file(argv[2], std::stoul(argv[3]), records::Access::read_only);
            std::cout << file.read(std::stol(argv[4]));
        } else if (command == "remove" && argc == 5) {
            const auto held =
                records::hold_character(argv[2], std::stol(argv[3]), repeated(argv[4], 205));
            if (!held || !records::remove_record(argv[2], *held)) return 3;
        } else if (command == "first" && argc == 4) {
            records::replace_first_record(argv[2], "pl2.tmp", repeated(argv[3], 205));
        } else {
            std::cerr << "usage: record_probe rewrite|append|put|read|remove|first ...\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "record_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
