// The module's screens on any terminal theme: the offer, the rooms, a fight won and the status
// screen, and a fight lost, presented as the terminal gets them and fed to an independent
// terminal emulator, which must find no cell left in the terminal's default colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console.h"
#include "morvakia/visit.h"
#include "records/date.h"
#include "records/monster.h"
#include "util/morvakia_support.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"
#include "util/theme_check.h"

namespace {

// The mission (reward 1001, potion room 8), its start room 1 and map 1, an encounter, and the
// Bog Troll (the second monster) for it, as the visit tests draw them.
const std::vector<double> offer_accept_encounter_troll = {0,    0,   0,   0.99, 0,   0,
                                                          0.34, 0.6, 0.2, 0,    0.5, 0};

std::vector<double> with(std::vector<double> values, const std::vector<double>& more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

TEST(ThemeColours, NoModuleScreenLeavesACellInTheTerminalsDefaultColours) {
    struct Visit {
        const char* what;
        std::string keys;
        std::vector<double> values;
    } visits[] = {
        // Two spells kill the troll; the status screen; the dungeon left.
        {"fight won, status screen", "Y  QC C V Xy",
         with(offer_accept_encounter_troll, {0.99, 0, 0.99})},
        // Three exchanges and the troll wins.
        {"fight lost", "Y  A A A ",
         with(offer_accept_encounter_troll, {0, 0.99, 0, 0.99, 0, 0.99})},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.what);
        testutil::TempDir dir;
        testutil::copy_installation_files(dir.path());
        testutil::InDirectory in_dir(dir.path());
        records::set_fixed_date("12-24-2026");
        records::Monster rat, troll;
        rat.name = "Cave Rat";
        troll.name = "Bog Troll";
        testutil::write_file(dir / "emonster.dat",
                             testutil::monster_bytes(rat) + testutil::monster_bytes(troll));

        testutil::RecordingKeys keys(v.keys);
        testutil::ScriptedRandom random(v.values);
        kit::screen = kit::Screen{};
        kit::set_key_source(&keys);
        records::Character player = testutil::sample_character();
        morvakia::play_visit(player, random, morvakia::read_maps());
        kit::set_key_source(nullptr);
        records::set_fixed_date(std::nullopt);
        EXPECT_EQ(keys.used(), v.keys.size());
        EXPECT_EQ(random.used(), v.values.size());
        EXPECT_NO_DEFAULT_COLOURS(keys.frames);
    }
}

}  // namespace
