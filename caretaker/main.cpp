// caretaker: the sysop's full-screen editor for the game's data files in the current directory.
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "caretaker/shell/check_game_dir.h"
#include "caretaker/shell/init_game_dir.h"
#include "caretaker/shell/main_menu.h"
#include "files/file_error.h"
#include "kit/charset.h"
#include "kit/console.h"
#include "kit/terminal.h"

namespace {

constexpr const char* usage = "usage: caretaker [--help | --version | --init-game-dir | --check]\n";

int report(const char* what) {
    std::fprintf(stderr, "caretaker: %s\n", what);
    return 1;
}

// A screen file of the installation is missing: most likely the directory was never set up.
bool installation_file_missing(const files::FileError& e) {
    return e.error() == ENOENT && (e.name() == "menu1.ans" || e.name() == "banner.ans");
}

// A programming fault, not a fault of the files or the system: told as one.
int report_internal(const std::logic_error& e) {
    return report(("internal error: " + std::string(e.what())).c_str());
}

// The command-line modes (--help, --version, --init-game-dir, --check) run before any terminal
// is taken over: their output is plain lines on stdout, which a sysop may pipe, log or have
// cron mail, not a screen.
void print_line(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

// The end of a command-line mode: a write to stdout that failed (a full disk) is an error.
int flushed(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return report("standard output: write error");
    return status;
}

int print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return flushed(0);
}

int init_game_dir_mode() {
    try {
        caretaker::init_game_dir(caretaker::installation_folder(), print_line);
    } catch (const files::FileError& e) {
        std::fflush(stdout);
        return report(e.what());
    }
    return flushed(0);
}

int check_mode() {
    const long problems = caretaker::check_game_dir(print_line);
    return flushed(problems == 0 ? 0 : 1);
}

// The program; a programming fault anywhere in it ends in main.
int run(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return print(std::string(usage) +
                     "\nThe sysop's editor for the Orvane game files in the current directory.\n"
                     "Run it in the game directory, on a terminal of at least 80 x 25.\n"
                     "--init-game-dir copies the installation files that are missing into it.\n"
                     "--check looks the game directory over for damaged files, changing nothing:\n"
                     "one line per problem, none and status 0 when it is sound.\n\n"
                     "Settings (environment):\n"
                     "  ORVANE_CHARSET      utf8 or cp437 (default: from the locale)\n"
                     "  ORVANE_ESCAPE_MS    wait after ESC for the rest of a key, 0 to 10000 ms\n"
                     "                      (default 1000)\n"
                     "  ORVANE_CONTACT      contact address shown on the quit screen\n"
                     "  ORVANE_SUPPORT_BBS  support board shown on the quit screen\n");
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return print("caretaker " ORVANE_VERSION "\n");
    if (argc == 2 && std::strcmp(argv[1], "--init-game-dir") == 0) return init_game_dir_mode();
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0) return check_mode();
    if (argc != 1) {
        std::fputs(usage, stderr);
        return 2;
    }

    kit::Charset charset;
    try {
        charset = kit::charset_from_environment();
    } catch (const kit::BadCharsetSetting& e) {
        std::fprintf(stderr, "caretaker: %s\n%s", e.what(), usage);
        return 2;
    }
    kit::TerminalSettings keys;
    keys.escape_wait = kit::escape_wait_from_environment();
    kit::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, charset, kit::screen, keys);
    kit::set_key_source(&terminal);
    try {
        caretaker::main_menu();
    } catch (const kit::EndOfInput&) {
        // The keyboard went away: end quietly, nothing is left half-written.
    } catch (const files::FileError& e) {
        terminal.restore();
        report(e.what());
        if (installation_file_missing(e))
            report("to set up a game directory here, run: caretaker --init-game-dir");
        return 1;
    } catch (const std::logic_error& e) {
        terminal.restore();
        return report_internal(e);
    } catch (const std::exception& e) {
        terminal.restore();
        return report(e.what());
    }
    terminal.restore();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::logic_error& e) {
        return report_internal(e);
    }
}
