// Probe for the fault tests: hands the character named argv[1], with argv[2] gold, back as
// record 1 of pl2.dat in the current directory as morvakia does, and reports a file error as a
// program would.
#include <cstdlib>
#include <iostream>

#include "morvakia/hand_off.h"
#include "records/character.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_back_probe NAME GOLD\n";
        return 2;
    }
    records::Character c;
    c.name = argv[1];
    c.gold = std::atoi(argv[2]);
    c.status = 1;
    try {
        morvakia::write_back(c);
    } catch (const std::exception& e) {
        std::cerr << "write_back_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
