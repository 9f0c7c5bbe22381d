// The profanity filter against another program replacing a line during the pass (a real
// process, started at the moment the pass has read its block): the line is judged and written
// as it is now, under the lock, so the other program's text stays.
#include <gtest/gtest.h>

#include <string>

#include "caretaker/messages/line_editor.h"
#include "files/testing/seams.h"
#include "kit/console.h"
#include "util/processes.h"
#include "util/temp_dir.h"

namespace {

namespace msg = caretaker::messages;

std::string line(const std::string& text) {
    return text + std::string(75 - text.size(), ' ');
}

TEST(FilterRace, LineReplacedDuringThePassKeepsItsNewText) {
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
    testutil::copy_installation_files(dir.path());
    kit::screen = kit::Screen{};
    testutil::write_file(dir / "wall.dat", line("you ass!") + line("Shit happens") +
                                               line("you ass again") + line("all clean here"));
    static testutil::TempDir* here;
    static bool done;
    here = &dir;
    done = false;
    // The pass reads its block of lines in one call: another caretaker then replaces line 1
    // with a clean line and line 3 with another profane one.
    files::system_calls.pread = [](int fd, void* data, size_t n, off_t offset) -> ssize_t {
        const ssize_t got = files::real_system_calls.pread(fd, data, n, offset);
        if (!done && n > 75) {
            done = true;
            for (const auto& [number, fill] : {std::pair{"1", "c"}, std::pair{"3", "ASS "}}) {
                const pid_t other = testutil::start_program(
                    {ORVANE_BIN_DIR "/record_probe", "put", "wall.dat", "75", number, fill},
                    here->path(), here->path() / "other.log");
                EXPECT_EQ(testutil::wait_program(other), 0);
            }
        }
        return got;
    };
    kit::ScriptedKeys keys("F");
    kit::set_key_source(&keys);
    EXPECT_THROW(msg::line_editor(msg::wall), kit::ScriptEnd);
    kit::set_key_source(nullptr);
    files::system_calls = files::real_system_calls;
    ASSERT_TRUE(done) << "the pass never read a block";
    // Line 3 became "ASS ASS ... ASS": each ASS from position 1 to 69 masked with the blank
    // after it; the last one, at position 73, lies past the positions examined.
    const std::string third = std::string(72, '*') + "ASS";
    EXPECT_EQ(testutil::read_file(dir / "wall.dat"),
              std::string(75, 'c') + line("**** happens") + third + line("all clean here"));
}

}  // namespace
