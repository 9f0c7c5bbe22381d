// caretaker: the sysop's full-screen editor for the game's data files in the current directory.
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "caretaker/journal/journal.h"
#include "caretaker/modes/check_game_dir.h"
#include "caretaker/modes/init_game_dir.h"
#include "caretaker/modes/undo.h"
#include "caretaker/shell/lock_notice.h"
#include "caretaker/shell/main_menu.h"
#include "caretaker/shell/small_terminal.h"
#include "files/command_line.h"
#include "files/debug_log.h"
#include "files/file_error.h"
#include "files/printable.h"
#include "kit/charset.h"
#include "kit/console.h"
#include "kit/terminal.h"

namespace {

constexpr const char* help =
    "Usage: caretaker [OPTION]...\n"
    "The sysop's editor for the Orvane game files in the current directory.\n"
    "\n"
    "      --check          look the game files over for damage, changing nothing\n"
    "      --init-game-dir  copy the installation files this directory lacks\n"
    "      --undo [N]       take back the latest N changes of changes.log (1)\n"
    "  -h, --help           display this help and exit\n"
    "  -V, --version        output version information and exit\n"
    "\n"
    "Run without an option in the game directory, on a terminal of at least 80 x 25.\n"
    "--check prints one line per problem, and nothing when the files are sound.\n"
    "\n"
    "Settings (environment):\n"
    "  ORVANE_CHARSET      utf8 or cp437 (default: from the locale)\n"
    "  ORVANE_ESCAPE_MS    wait after ESC for the rest of a key, 0 to 10000 ms\n"
    "                      (default 1000)\n"
    "  ORVANE_CONTACT      contact address shown on the quit screen\n"
    "  ORVANE_SUPPORT_BBS  support board shown on the quit screen\n";

// A message on stderr; names in it may hold bytes that would drive the terminal.
int report(const std::string& what) {
    std::fprintf(stderr, "caretaker: %s\n", files::printable(what).c_str());
    return 1;
}

int usage_error(const std::string& message) {
    std::fputs(files::usage_error_text("caretaker", message).c_str(), stderr);
    return 2;
}

// A screen file of the installation is missing: most likely the directory was never set up.
bool installation_file_missing(const files::FileError& e) {
    return e.error() == ENOENT && (e.name() == "menu1.ans" || e.name() == "banner.ans");
}

// A programming fault, not a fault of the files or the system: told as one.
int report_internal(const std::logic_error& e) {
    return report("internal error: " + std::string(e.what()));
}

// The command-line modes (--help, --version, --init-game-dir, --check) run before any terminal
// is taken over: their output is plain lines on stdout, which a sysop may pipe, log or have
// cron mail, not a screen.
void print_line(const std::string& line) {
    std::printf("%s\n", files::printable(line).c_str());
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

// --undo [N]: N a whole number of 1 or more.
int undo_mode(const std::vector<std::string>& operands) {
    long count = 1;
    if (!operands.empty()) {
        const std::string& n = operands[0];
        if (operands.size() > 1) return usage_error("extra operand '" + operands[1] + "'");
        if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(n) == 0)
            return usage_error("invalid number of changes: '" + n + "'");
        count = std::stol(n);
    }
    caretaker::journal_failure_hook = [](const files::FileError& e) {
        report(std::string("changes are not being recorded: ") + e.what());
    };
    try {
        const int status = caretaker::undo_changes(count, print_line, [](const std::string& m) {
            std::fflush(stdout);
            report(m);
        });
        return flushed(status);
    } catch (const files::FileError& e) {
        std::fflush(stdout);
        return report(e.what());
    }
}

int check_mode() {
    return flushed(caretaker::check_game_dir(print_line));
}

// The program; a programming fault anywhere in it ends in main.
int run(int argc, char** argv) {
    const files::CommandLine line = files::read_command_line(
        argc, argv, {{"check"}, {"init-game-dir"}, {"undo"}, {"help", 'h'}, {"version", 'V'}});
    bool check = false, init_game_dir = false, undo = false;
    for (const std::string& option : line.options) {
        if (option == "help") return print(help);
        if (option == "version") return print(files::version_text("caretaker"));
        check = check || option == "check";
        init_game_dir = init_game_dir || option == "init-game-dir";
        undo = undo || option == "undo";
    }
    if (!line.error.empty()) return usage_error(line.error);
    if (undo && (check || init_game_dir))
        return usage_error("give --undo alone, without --check or --init-game-dir");
    if (undo) return undo_mode(line.operands);
    if (!line.operands.empty()) return usage_error("extra operand '" + line.operands[0] + "'");
    if (check && init_game_dir) return usage_error("give --check or --init-game-dir, not both");
    if (const std::string why = files::debug_log::start("caretaker"); !why.empty()) report(why);
    if (init_game_dir) return init_game_dir_mode();
    if (check) return check_mode();

    kit::Charset charset;
    try {
        charset = kit::charset_from_environment();
    } catch (const kit::BadCharsetSetting& e) {
        report(e.what());
        return 2;
    }
    kit::TerminalSettings keys;
    keys.escape_wait = kit::escape_wait_from_environment();
    kit::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, charset, kit::screen, keys);
    kit::set_key_source(&terminal);
    caretaker::show_lock_waits(terminal);
    try {
        caretaker::ask_for_a_larger_terminal(terminal);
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
