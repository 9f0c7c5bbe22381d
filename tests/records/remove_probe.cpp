// Probe for the fault tests: removes a record of the character file FILE in the current
// directory as the editors do, by its number N and the bytes it held when listed (HELD, in
// hex), and reports a file error as a program would. A record no longer there is no error: a
// run after one that was cut short after its rename finds it gone.
#include <iostream>
#include <string>

#include "records/character_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: remove_probe FILE N HELD\n";
        return 2;
    }
    try {
        const std::string hex = argv[3];
        std::string held;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            held += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        // Held as a list of records without twins drew it.
        records::remove_record(argv[1], records::HeldRecord{std::stol(argv[2]), held, 1, 1});
    } catch (const std::exception& e) {
        std::cerr << "remove_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
