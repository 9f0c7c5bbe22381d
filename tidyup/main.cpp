// tidyup: the board's maintenance run in the game directory. Deletes the news of every day
// but today and packs the mail; silent on success unless asked to tell what it does.
#include <errno.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "files/command_line.h"
#include "files/debug_log.h"
#include "files/file.h"
#include "files/printable.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace {

const char help[] =
    "Usage: tidyup [OPTION]... [DIR]\n"
    "Delete old news and pack the mail in DIR (the current directory by default).\n"
    "\n"
    "  -n, --dry-run  print what a run would do, changing nothing\n"
    "  -v, --verbose  print each change as it is made\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "DIR must be a game directory. The day files of every day but today (01.dat to\n"
    "31.dat) are deleted and mail.dat is packed, dropping the messages whose From\n"
    "field is blank. Without -n or -v nothing is printed on success; each failure is\n"
    "reported, the rest is done, and the status is 1. Started as root, it runs as the\n"
    "owner of DIR.\n"
    "\n"
    "Settings (environment):\n"
    "  ORVANE_LOCK_SECONDS  how long a file another program holds is waited for\n"
    "                       (default 60); then it is reported and left as it is\n";

// A message on stderr; names in it may hold bytes that would drive the terminal.
void tell_error(const std::string& message) {
    std::cerr << "tidyup: " << files::printable(message) << '\n';
}

int usage_error(const std::string& message) {
    std::cerr << files::usage_error_text("tidyup", message);
    return 2;
}

int print(const std::string& text) {
    std::cout << text << std::flush;
    if (std::cout) return 0;
    tell_error("standard output: write error");
    return 1;
}

// The run from the game directory on; its output, when asked for, goes to stdout.
int run(const std::optional<std::string>& dir, bool dry_run, bool verbose) {
    // Today is the system date at the start.
    const std::string today = records::day_file_name();
    try {
        const files::File game_dir = tidyup::open_game_directory(dir);
        // Every later name is relative to the directory opened, whatever its path names now.
        if (fchdir(game_dir.fd()) != 0) throw files::FileError(game_dir.name(), errno);
        tidyup::become_directory_owner(game_dir);
        tidyup::check_game_directory(game_dir.name());
    } catch (const std::runtime_error& e) {
        tell_error(e.what());
        return 1;
    }
    tidyup::give_up_lock_waits();
    const tidyup::Report report = [](const std::exception& e) { tell_error(e.what()); };
    const tidyup::Tell tell = [](const std::string& line) {
        std::cout << files::printable(line) << '\n';
    };
    if (!dry_run && !verbose) return tidyup::run(today, report) ? 0 : 1;
    bool all = dry_run ? tidyup::dry_run(today, report, tell) : tidyup::run(today, report, tell);
    std::cout << std::flush;
    if (!std::cout) {
        tell_error("standard output: write error");
        all = false;
    }
    return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const files::CommandLine line = files::read_command_line(
        argc, argv, {{"dry-run", 'n'}, {"verbose", 'v'}, {"help", 'h'}, {"version", 'V'}});
    bool dry_run = false, verbose = false;
    for (const std::string& option : line.options) {
        if (option == "help") return print(help);
        if (option == "version") return print(files::version_text("tidyup"));
        dry_run = dry_run || option == "dry-run";
        verbose = verbose || option == "verbose";
    }
    if (!line.error.empty()) return usage_error(line.error);
    if (line.operands.size() > 1) return usage_error("extra operand '" + line.operands[1] + "'");
    std::optional<std::string> dir;
    if (!line.operands.empty()) dir = line.operands[0];
    if (const std::string why = files::debug_log::start("tidyup"); !why.empty()) tell_error(why);
    // A programming fault ends the run, told as one.
    try {
        return run(dir, dry_run, verbose);
    } catch (const std::logic_error& e) {
        tell_error("internal error: " + std::string(e.what()));
    } catch (const std::exception& e) {
        tell_error(e.what());
    }
    return 1;
}
