// morvakia: the Morvakian Dungeons, a module the door game starts for one player in the game
// directory. It takes the character named in pltoigm.dat from player.dat, plays one mission
// and hands the character back as record 1 of pl2.dat.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/command_line.h"
#include "files/debug_log.h"
#include "files/printable.h"
#include "kit/charset.h"
#include "kit/console.h"
#include "kit/terminal.h"
#include "morvakia/clock.h"
#include "morvakia/door_keys.h"
#include "morvakia/hand_off.h"
#include "morvakia/installation.h"
#include "morvakia/lock_waits.h"
#include "morvakia/random.h"
#include "morvakia/visit.h"

namespace {

// How the run ends: the exit status, and the messages for stderr, given once the terminal is
// restored.
struct Ending {
    int status = 0;
    std::vector<std::string> messages;
};

// What is told of a failure: a programming fault as one, distinct from "FILE: REASON".
std::string told(const std::exception& e) {
    if (dynamic_cast<const std::logic_error*>(&e))
        return "internal error: " + std::string(e.what());
    return e.what();
}

// --help and --version: a write to stdout that fails (a full disk) is an error.
int print(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fputs("morvakia: standard output: write error\n", stderr);
        return 1;
    }
    return 0;
}

// The run ends before a character was found for this caller: pl2.dat must not hand back the
// previous caller's.
Ending without_character(const std::string& why, int status) {
    Ending ending{status, {why}};
    try {
        morvakia::clear_return_file();
    } catch (const std::exception& e) {
        // A pl2.dat that is no regular file fails both the write and the clearing: told once.
        if (told(e) != why) ending.messages.push_back(told(e));
    }
    return ending;
}

// The terminal takes the caller's keys from the start, so a hang-up or SIGTERM at any moment
// ends the visit as a hang-up does.
Ending run(kit::Terminal& terminal) {
    // As soon as the character is found it goes into pl2.dat as loaded, so that whatever ends
    // the run later, pl2.dat holds this caller's own character.
    morvakia::FixedStateRandom random;
    std::optional<records::Character> player;
    try {
        morvakia::skip_values(random, morvakia::clock_seconds());
        const morvakia::HandOff hand_off = morvakia::take_hand_off();
        if (!hand_off.refusal.empty()) return without_character(hand_off.refusal, 1);
        player = morvakia::find_player(hand_off.name);
        if (!player)
            return without_character("no character named \"" + hand_off.name +
                                         "\" in player.dat; nothing was handed back",
                                     1);
        morvakia::write_back(*player);
    } catch (const morvakia::StillInUse& e) {
        return {1, {e.what()}};  // the caller went while pl2.dat was held: left as it is
    } catch (const std::exception& e) {
        return without_character(told(e), 1);
    }

    // Every map and the status screen's picture are read before the caller chooses anything.
    morvakia::Maps maps;
    try {
        maps = morvakia::read_maps();
        morvakia::check_screen_file("ca.ans");
    } catch (const std::exception& e) {
        return {1, {told(e)}};
    }

    Ending ending;
    kit::set_key_source(&terminal);
    try {
        morvakia::play_visit(*player, random, maps);
    } catch (const std::exception& e) {
        ending = {1, {told(e)}};
    }
    kit::set_key_source(nullptr);
    return ending;
}

}  // namespace

int main(int argc, char** argv) {
    // Other arguments are the door game's own and are ignored.
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "--help" || first == "-h")
        return print(
            "Usage: morvakia [OPTION]...\n"
            "The Morvakian Dungeons, an in-game module started by the Orvane door game.\n"
            "\n"
            "  -h, --help     display this help and exit\n"
            "  -V, --version  output version information and exit\n"
            "\n"
            "The door game writes the player's name to pltoigm.dat and starts it in the game\n"
            "directory; the character comes from player.dat and goes back as record 1 of\n"
            "pl2.dat. Any other argument is left to the door game and ignored.\n"
            "\n"
            "Settings (environment):\n"
            "  ORVANE_CHARSET       utf8 or cp437 (default: from the locale)\n"
            "  ORVANE_ESCAPE_MS     wait after ESC for the rest of a key, 0 to 10000 ms\n"
            "                       (default 1000)\n"
            "  ORVANE_IDLE_SECONDS  a caller idle this long is treated as hung up\n"
            "                       (default 300; 0 turns the limit off)\n");
    if (first == "--version" || first == "-V")
        return print(files::version_text("morvakia").c_str());

    // Without a word on a log that cannot be opened: stderr is the caller's screen.
    (void)files::debug_log::start("morvakia");

    // A misspelt setting is refused before the hand-off file is taken, so the door game can
    // start the module again once the setting is mended.
    kit::Charset charset{};
    Ending ending;
    bool caller_gone = false;
    try {
        charset = kit::charset_from_environment();
    } catch (const kit::BadCharsetSetting& e) {
        ending = without_character(e.what(), 2);
    }
    if (ending.messages.empty()) {
        // Raw at once, with the caller's keys.
        kit::TerminalSettings keys = morvakia::door_keys(morvakia::idle_limit_from_environment());
        keys.escape_wait = kit::escape_wait_from_environment();
        kit::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, charset, kit::screen, keys);
        morvakia::end_lock_waits_on(terminal);
        try {
            ending = run(terminal);
        } catch (const std::exception& e) {
            ending = {1, {told(e)}};
        }
        terminal.restore();
        caller_gone = terminal.waits_stopped();
    }
    // stderr may be the caller's stalled line: once the caller is gone, nothing waits for it.
    // It is the caller's screen too: a name in a message cannot drive it.
    for (const std::string& message : ending.messages) {
        const std::string line = "morvakia: " + files::printable(message) + "\n";
        if (caller_gone)
            kit::write_at_once(STDERR_FILENO, line);
        else
            std::fputs(line.c_str(), stderr);
    }
    return ending.status;
}
