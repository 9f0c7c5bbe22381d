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
#include "morvakia/random.h"
#include "morvakia/visit.h"

namespace {

int report(const std::string& what) {
    std::fprintf(stderr, "morvakia: %s\n", what.c_str());
    return 1;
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
        std::fprintf(stderr, "morvakia: %s\n", e.what());
        return 2;
    }

    morvakia::FixedStateRandom random;
    std::optional<records::Character> player;
    try {
        morvakia::skip_values(random, morvakia::clock_seconds());
        const morvakia::HandOff hand_off = morvakia::take_hand_off();
        if (!hand_off.refusal.empty()) return report(hand_off.refusal);
        player = morvakia::find_player(hand_off.name);
        if (!player)
            return report("no character named \"" + morvakia::printable(hand_off.name) +
                          "\" in player.dat; nothing was handed back");
    } catch (const std::exception& e) {
        return report(e.what());
    }

    kit::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, charset, kit::screen);
    try {
        morvakia::DoorKeys keys(terminal, STDIN_FILENO, charset,
                                morvakia::idle_limit_from_environment());
        kit::set_key_source(&keys);
        morvakia::play_visit(*player, random);
        kit::set_key_source(nullptr);
    } catch (const std::exception& e) {
        kit::set_key_source(nullptr);
        terminal.restore();
        return report(e.what());
    }
    terminal.restore();
    return 0;
}
