// The built morvakia on a pseudo-terminal, meeting pl2.dat locked by another program when it
// hands the character over: a hang-up signal, SIGTERM and the idle limit end the lock wait as
// they end a key wait, pl2.dat is left as it is, and the terminal is put back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "util/lock_holder.h"
#include "util/processes.h"
#include "util/pty.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testutil::read_file;
using testutil::write_file;

const std::string morvakia = ORVANE_BIN_DIR "/morvakia";

// A 205-byte character record with the Name field (offset 25, 25 characters) set.
std::string character_named(const std::string& name) {
    std::string r(205, '\0');
    r.replace(25, 25, (name + std::string(25, ' ')).substr(0, 25));
    return r;
}

enum class Way { hang_up, terminate, idle };

TEST(LockWait, EndsAsAKeyWaitEndsAndLeavesPl2DatAsItIs) {
    const std::string held = std::string(205, 'x') + std::string(205, 'y');
    for (const Way way : {Way::hang_up, Way::terminate, Way::idle}) {
        SCOPED_TRACE(static_cast<int>(way));
        testutil::TempDir dir;
        write_file(dir / "player.dat", character_named("CALLER"));
        write_file(dir / "pltoigm.dat", "CALLER\r\n");
        write_file(dir / "pl2.dat", held);
        testutil::LockHolder holder(dir / "pl2.dat", F_RDLCK);
        ASSERT_TRUE(holder.held());

        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {morvakia};
        options.env = {"ORVANE_CHARSET=cp437", "TERM=xterm",
                       std::string("ORVANE_IDLE_SECONDS=") + (way == Way::idle ? "2" : "0")};
        testutil::PtyProcess door(options);
        ASSERT_TRUE(testutil::someone_waits_for_lock(dir / "pl2.dat", 5));
        const auto seen = std::chrono::steady_clock::now();
        if (way == Way::hang_up) door.signal(SIGHUP);
        if (way == Way::terminate) door.signal(SIGTERM);
        const auto status = door.wait(5s);
        ASSERT_TRUE(status) << "still waiting";
        if (way == Way::idle) {
            // The limit counts from the start of the lock wait, before the test saw it.
            EXPECT_GT(std::chrono::steady_clock::now() - seen, 1s);
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(door.stderr_text(), "morvakia: pl2.dat: still in use; not written\n");
        EXPECT_EQ(read_file(dir / "pl2.dat"), held);
        EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
        EXPECT_TRUE(testutil::same_settings(door.settings(), door.settings_before()));
    }
}

}  // namespace
