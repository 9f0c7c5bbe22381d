// morvakia: the Morvakian Dungeons, a module the door game starts for one player in the game
// directory. It takes the character named in pltoigm.dat from player.dat, plays one mission
// and hands the character back as record 1 of pl2.dat.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "kit/charset.h"
#include "kit/console.h"
#include "kit/terminal.h"
#include "morvakia/clock.h"
#include "morvakia/door_keys.h"
#include "morvakia/hand_off.h"
#include "morvakia/installation.h"
#include "morvakia/random.h"
#include "morvakia/visit.h"

namespace {

int report(const std::string& what) {
    std::fprintf(stderr, "morvakia: %s\n", what.c_str());
    return 1;
}

// The run ends before a character was found for this caller: pl2.dat must not hand back the
// previous caller's. Returns `status`.
int end_without_character(const std::string& what, int status) {
    std::fprintf(stderr, "morvakia: %s\n", what.c_str());
    try {
        morvakia::clear_return_file();
    } catch (const std::exception& e) {
        report(e.what());
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Other arguments are the door game's own and are ignored.
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "usage: morvakia [--help | --version]\n\n"
            "The Morvakian Dungeons, an in-game module of Orvane. The door game writes the\n"
            "player's name to pltoigm.dat and starts it in the game directory; the character\n"
            "comes from player.dat and goes back as record 1 of pl2.dat.\n\n"
            "Settings (environment):\n"
            "  ORVANE_CHARSET       utf8 or cp437 (default: from the locale)\n"
            "  ORVANE_IDLE_SECONDS  a caller idle this long is treated as hung up\n"
            "                       (default 300; 0 turns the limit off)\n");
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("morvakia %s\n", ORVANE_VERSION);
        return 0;
    }

    // A misspelt setting is refused before the hand-off file is taken, so the door game can
    // start the module again once the setting is mended.
    kit::Charset charset;
    try {
        charset = kit::charset_from_environment();
    } catch (const kit::BadCharsetSetting& e) {
        return end_without_character(e.what(), 2);
    }

    // As soon as the character is found it goes into pl2.dat as loaded, so that whatever ends
    // the run later, pl2.dat holds this caller's own character.
    morvakia::FixedStateRandom random;
    std::optional<records::Character> player;
    try {
        morvakia::skip_values(random, morvakia::clock_seconds());
        const morvakia::HandOff hand_off = morvakia::take_hand_off();
        if (!hand_off.refusal.empty()) return end_without_character(hand_off.refusal, 1);
        player = morvakia::find_player(hand_off.name);
        if (!player)
            return end_without_character("no character named \"" +
                                             morvakia::printable(hand_off.name) +
                                             "\" in player.dat; nothing was handed back",
                                         1);
        morvakia::write_back(*player);
    } catch (const std::exception& e) {
        return end_without_character(e.what(), 1);
    }

    // Every map and the status screen's picture are read before the caller chooses anything.
    morvakia::Maps maps;
    try {
        maps = morvakia::read_maps();
        morvakia::check_screen_file("ca.ans");
    } catch (const std::exception& e) {
        return report(e.what());
    }

    // The caller's Ctrl-C, Ctrl-\ and Ctrl-Z are keys: a visit ends only by its own choices,
    // a hang-up, the idle limit or a signal from the system.
    kit::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, charset, kit::screen,
                           kit::ControlKeys::keys);
    try {
        morvakia::DoorKeys keys(terminal, STDIN_FILENO, charset,
                                morvakia::idle_limit_from_environment());
        kit::set_key_source(&keys);
        morvakia::play_visit(*player, random, maps);
        kit::set_key_source(nullptr);
    } catch (const std::exception& e) {
        kit::set_key_source(nullptr);
        terminal.restore();
        return report(e.what());
    }
    terminal.restore();
    return 0;
}
