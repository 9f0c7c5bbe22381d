// Probe for the fault tests: removes the characters named argv[2] from the character file
// argv[1] in the current directory, and reports a file error as a program would.
#include <iostream>

#include "records/character_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: remove_probe FILE NAME\n";
        return 2;
    }
    try {
        records::remove_by_name(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "remove_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
