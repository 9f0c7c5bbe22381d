// Probe for the fault tests: replaces the contents of the file argv[1] in the current
// directory with argv[3] through the scratch file argv[2], and reports a file error as a
// program would.
#include <iostream>

#include "records/rewrite.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: replace_probe FILE SCRATCH CONTENTS\n";
        return 2;
    }
    try {
        records::replace_file(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "replace_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
