/*
 * Loads the maps and tries out a screen file before play begins, restoring the saved screen on
 * success and on failure alike.
 */
#include "morvakia/installation.h"

#include "kit/console.h"

namespace morvakia {

Maps read_maps() {
    Maps maps{};
    for (int map = 1; map <= records::map_count; ++map) maps[map] = records::read_map(map);
    return maps;
}

void check_screen_file(const std::string& name) {
    const kit::Screen shown = kit::screen;
    try {
        kit::show_screen_file(name);
    } catch (...) {
        kit::screen = shown;
        throw;
    }
    kit::screen = shown;
}

}  // namespace morvakia
