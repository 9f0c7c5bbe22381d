// The demo game directory maker: whole records in every file, and a rerun keeps what is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/character.h"
#include "records/mail.h"
#include "records/module_entry.h"
#include "records/monster.h"
#include "records/text_line.h"
#include "util/day_files.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

// Runs the maker twice in one directory: first beside a single file of the sysop's, then with
// player.dat emptied.
TEST(MakeDemo, WritesWholeRecordsAndKeepsExistingFiles) {
    testutil::TempDir dir;
    testutil::write_file(dir / "WALL.DAT", "mine");  // the sysop's own, in another spelling
    ASSERT_EQ(testutil::run_program({ORVANE_BIN_DIR "/make_demo"}, dir.path()).status, 0);
    const struct {
        std::string name;
        std::size_t size;
    } files[] = {{"player.dat", records::Character::size},
                 {"sysbunch.dat", records::Character::size},
                 {"monster.dat", records::Monster::size},
                 {"emonster.dat", records::Monster::size},
                 {"mail.dat", records::Mail::size},
                 {"rn.dat", records::TextLine::size},
                 {"igmdata.dat", records::ModuleEntry::size},
                 {"dundata.dat", records::ModuleEntry::size},
                 {testutil::today_day_file(), records::TextLine::size}};
    // A file is whole when its length is a multiple of its record size. Zero would pass that too,
    // so emptiness is checked separately.
    for (const auto& f : files) {
        const std::string bytes = testutil::read_file(dir / f.name);
        EXPECT_FALSE(bytes.empty()) << f.name;
        EXPECT_EQ(bytes.size() % f.size, 0u) << f.name;
    }
    EXPECT_EQ(testutil::read_file(dir / "sysop.dat"), " 20 \r\n");
    EXPECT_EQ(testutil::read_file(dir / "igmdata.dat").substr(0, 12), "morvakia    ");
    // The upper-case WALL.DAT counts as the wall file, so no second one may appear beside it under
    // the lower-case name.
    EXPECT_FALSE(std::filesystem::exists(dir / "wall.dat"));
    EXPECT_EQ(testutil::read_file(dir / "WALL.DAT"), "mine");

    // An empty file also counts as present: the rerun must leave it at zero bytes and not fill it
    // with demo records.
    testutil::write_file(dir / "player.dat", "");
    ASSERT_EQ(testutil::run_program({ORVANE_BIN_DIR "/make_demo"}, dir.path()).status, 0);
    EXPECT_EQ(testutil::read_file(dir / "player.dat"), "");
}

}  // namespace
