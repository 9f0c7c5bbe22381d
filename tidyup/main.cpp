// tidyup: the board's maintenance run in the game directory. Deletes the news of every day
// but today and packs the mail; silent on success.
#include <iostream>
#include <stdexcept>

#include "tidyup/tidyup.h"

namespace {

const char usage[] = "usage: tidyup [--help | --version]\n";

const char help[] =
    "usage: tidyup [--help | --version]\n"
    "Maintenance of the game in the current directory: deletes the day files of every\n"
    "day but today (01.dat to 31.dat) and packs mail.dat, dropping the messages whose\n"
    "From field is blank. Shows nothing when it succeeds; reports each failure, does the\n"
    "rest, and exits 1. Started as root, it runs as the owner of the game directory.\n\n"
    "Settings (environment):\n"
    "  ORVANE_LOCK_SECONDS  how long a file another program holds is waited for\n"
    "                       (default 60); then it is reported and left as it is\n";

int print(const char* text) {
    std::cout << text << std::flush;
    if (std::cout) return 0;
    std::cerr << "tidyup: standard output: write error\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return print(help);
    if (argc == 2 && std::string(argv[1]) == "--version")
        return print("tidyup " ORVANE_VERSION "\n");
    if (argc > 1) {
        std::cerr << usage;
        return 2;
    }
    try {
        tidyup::become_directory_owner();
    } catch (const std::exception& e) {
        std::cerr << "tidyup: " << e.what() << '\n';
        return 1;
    }
    tidyup::give_up_lock_waits();
    // Each failure is told as it comes; the run does all the rest it can. A programming fault
    // ends it, told as one.
    try {
        const bool all = tidyup::run(
            [](const std::exception& e) { std::cerr << "tidyup: " << e.what() << '\n'; });
        return all ? 0 : 1;
    } catch (const std::logic_error& e) {
        std::cerr << "tidyup: internal error: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "tidyup: " << e.what() << '\n';
    }
    return 1;
}
