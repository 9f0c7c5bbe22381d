// The built morvakia: its command line and hand-off errors, a caller who hangs up in a fight
// or goes idle (on a pseudo-terminal), and one whole mission to the item room in tmux, with
// the return record checked byte by byte.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "records/character.h"
#include "records/monster.h"
#include "util/file_watch.h"
#include "util/loopback.h"
#include "util/morvakia_support.h"
#include "util/pty.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/syscall_count.h"
#include "util/temp_dir.h"
#include "util/tmux.h"

namespace {

using namespace std::chrono_literals;
using records::Character;
using testutil::read_file;
using testutil::write_file;

const std::string morvakia = ORVANE_BIN_DIR "/morvakia";

class Module : public ::testing::Test {
  protected:
    void SetUp() override { testutil::copy_installation_files(dir.path()); }

    // player.dat holding `c`, pltoigm.dat naming it, one encountered monster.
    void hand_off(const Character& c) {
        write_file(dir / "player.dat", testutil::sample_character("OTHER").encode() + c.encode());
        write_file(dir / "pltoigm.dat", records_name(c) + "\r\n");
        records::Monster m;
        m.name = "Zorgblatt";
        write_file(dir / "emonster.dat", m.encode());
    }
    static std::string records_name(const Character& c) {
        return c.name.substr(0, c.name.find_last_not_of(' ') + 1);
    }
    Character returned() const { return Character::decode(read_file(dir / "pl2.dat")); }

    testutil::TempDir dir;
};

TEST_F(Module, AnswersHelpAndVersionAndIgnoresOtherArguments) {
    auto help = testutil::run_program({morvakia, "--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("ORVANE_IDLE_SECONDS"), std::string::npos);
    auto version = testutil::run_program({morvakia, "--version"}, dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvakia " ORVANE_VERSION "\n");
    // A door game's own arguments change nothing: here the hand-off file is missing.
    auto other = testutil::run_program({morvakia, "/n3", "-x"}, dir.path());
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "morvakia: pltoigm.dat: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pl2.dat"));
}

TEST_F(Module, UnknownOrEmptyNameHandsNothingBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"alice\r\n",  // the case counts
         "morvakia: no character named \"alice\" in player.dat; nothing was handed back\n"},
        {"\r\n", "morvakia: pltoigm.dat names no player; nothing was handed back\n"},
    };
    for (const auto& [hand_off_text, message] : cases) {
        hand_off(testutil::sample_character("ALICE"));
        write_file(dir / "pltoigm.dat", hand_off_text);
        auto r = testutil::run_program({morvakia}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, message);
        EXPECT_FALSE(std::filesystem::exists(dir / "pl2.dat"));
        EXPECT_FALSE(std::filesystem::exists(dir / "pltoigm.dat"));
    }
}

TEST_F(Module, MisspeltCharsetIsRefusedAndTheHandOffKept) {
    hand_off(testutil::sample_character("ALICE"));
    setenv("ORVANE_CHARSET", "ibm437", 1);
    const auto r = testutil::run_program({morvakia}, dir.path());
    unsetenv("ORVANE_CHARSET");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "morvakia: ORVANE_CHARSET is \"ibm437\": set it to utf8 or cp437\n");
    EXPECT_EQ(read_file(dir / "pltoigm.dat"), "ALICE\r\n");  // the door game may start it again
    EXPECT_FALSE(std::filesystem::exists(dir / "pl2.dat"));
}

TEST_F(Module, MissingMapNamesTheFileAndWritesNothing) {
    hand_off(testutil::sample_character("ALICE"));
    for (int map = 1; map <= 7; ++map)
        std::filesystem::remove(dir / ("d0" + std::to_string(map) + ".map"));
    testutil::PtyOptions options;
    options.cwd = dir.path();
    options.argv = {morvakia};
    options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
    testutil::PtyProcess p(options);
    ASSERT_TRUE(p.read_until("accept the mission", 5s));
    p.write("y");
    auto status = p.wait(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_NE(p.stderr_text().find(".map: No such file or directory"), std::string::npos)
        << p.stderr_text();
    EXPECT_FALSE(std::filesystem::exists(dir / "pl2.dat"));
    EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
}

TEST_F(Module, EndOfInputAtTheOfferHandsTheCharacterBackUnchanged) {
    Character c = testutil::sample_character("ALICE");
    hand_off(c);
    auto r = testutil::run_program({morvakia}, dir.path());  // stdin is /dev/null
    EXPECT_EQ(r.status, 0) << r.err;
    c.status = 0;
    EXPECT_EQ(read_file(dir / "pl2.dat"), c.encode());
}

// A caller on a network connection (the module's stdin and stdout one socket) whose side
// is reset: the character goes back and the module ends cleanly, not by SIGPIPE.
TEST_F(Module, ResetConnectionHandsTheCharacterBackAndExitsCleanly) {
    Character c = testutil::sample_character("ALICE");
    hand_off(c);
    const auto [caller, board] = testutil::loopback_connection();
    const pid_t pid = fork();
    if (pid == 0) {
        close(caller);
        dup2(board, 0);
        dup2(board, 1);
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        setenv("ORVANE_CHARSET", "utf8", 1);
        execl(morvakia.c_str(), morvakia.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(board);
    std::string shown;
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (shown.find("accept the mission") == std::string::npos &&
           std::chrono::steady_clock::now() < give_up) {
        pollfd in{caller, POLLIN, 0};
        char buffer[4096];
        if (poll(&in, 1, 100) > 0) {
            const ssize_t n = read(caller, buffer, sizeof buffer);
            if (n <= 0) break;
            shown.append(buffer, static_cast<size_t>(n));
        }
    }
    EXPECT_NE(shown.find("accept the mission"), std::string::npos);
    testutil::reset_and_close(caller);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 50 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(100ms);
    if (ended != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "still running after the connection was reset";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    c.status = 0;
    EXPECT_EQ(read_file(dir / "pl2.dat"), c.encode());
}

// A character the monsters cannot hurt and who hardly hurts them, in maps of eight rooms in
// a ring without an item room: a fight that lasts until the caller goes.
class Caller : public Module {
  protected:
    void SetUp() override {
        Module::SetUp();
        std::string ring;
        for (int room = 1; room <= 9; ++room)
            ring += room == 9 ? "0,0,0,0,0\n" : std::to_string(room % 8 + 1) + ",0,0,0,0\n";
        for (int map = 1; map <= 7; ++map)
            write_file(dir / ("d0" + std::to_string(map) + ".map"), ring);
        player.strength = 0;
        player.defense = 1000;
        player.hit_points = player.life_points = 10000;
        hand_off(player);
    }

    void start(std::vector<std::string> env = {}) {
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {morvakia};
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        options.env.insert(options.env.end(), env.begin(), env.end());
        process = std::make_unique<testutil::PtyProcess>(options);
        ASSERT_TRUE(process->read_until("accept the mission", 5s));
    }

    // Accepts and walks north until a monster waits; then one blow each way.
    void into_a_fight() {
        process->write("y");
        ASSERT_TRUE(process->read_until("MORE", 5s));
        process->write(" ");
        for (int step = 0; step < 60 && !process->read_until("Zorgblatt", 200ms); ++step)
            process->write("N");
        ASSERT_TRUE(process->read_until("Zorgblatt", 1s));
        process->write(" ");
        ASSERT_TRUE(process->read_until("ttack with", 5s));
    }

    // The character as it should come back: two moves spent, Status 0, the rest as it was.
    Character expected() const {
        Character c = player;
        c.moves -= 2;
        c.status = 0;
        return c;
    }

    Character player = testutil::sample_character("CALLER");
    testutil::FileWrites writes{dir.path(), "pl2.dat"};
    std::unique_ptr<testutil::PtyProcess> process;
};

TEST_F(Caller, HangUpInAFightWritesTheRecordOnceAndEnds) {
    start();
    into_a_fight();
    const auto hung_up = std::chrono::steady_clock::now();
    process->close_master();
    auto status = process->wait(5s);
    ASSERT_TRUE(status);
    EXPECT_LT(std::chrono::steady_clock::now() - hung_up, 1s);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(returned().encode(), expected().encode());
}

TEST_F(Caller, TerminateSignalInAFightWritesTheRecordOnceAndEnds) {
    start();
    into_a_fight();
    const auto signalled = std::chrono::steady_clock::now();
    process->signal(SIGTERM);
    auto status = process->wait(5s);
    ASSERT_TRUE(status);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(returned().encode(), expected().encode());
    EXPECT_TRUE(testutil::same_settings(process->settings(), process->settings_before()));
}

TEST_F(Caller, IdleCallerIsHandledAsAHangUp) {
    if (std::string why = testutil::strace_unusable_here(); !why.empty())
        SKIP_OR_FAIL_UNDER_CI(why);
    start({"ORVANE_IDLE_SECONDS=1", testutil::sanitizers_under_trace()});
    const auto shown = std::chrono::steady_clock::now();
    testutil::AttachedTrace trace(process->pid());
    auto status = process->wait(5s);
    ASSERT_TRUE(status);
    const auto waited = std::chrono::steady_clock::now() - shown;
    EXPECT_LT(waited, 2s);
    EXPECT_GT(waited, 500ms);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(writes.count(), 1);
    Character c = player;  // declined by silence: nothing spent
    c.status = 0;
    EXPECT_EQ(returned().encode(), c.encode());
    // It waited for a key in one call (or a few), not in a loop of short waits.
    const int calls = trace.calls();
    EXPECT_LE(calls, 20);
    std::cout << "waiting calls: " << calls << "\n";
    EXPECT_TRUE(testutil::same_settings(process->settings(), process->settings_before()));
}

// The first whole number after `label` on the screen.
long long number_after(const std::string& screen, const std::string& label) {
    const auto at = screen.find(label);
    if (at == std::string::npos) return -1;
    return std::stoll(screen.substr(at + label.size()));
}

TEST(MissionInTmux, PlaysToTheItemRoomAndHandsBackTheRewardAndPrizes) {
    ASSERT_TRUE(testutil::tmux_available())
        << "tmux is not installed; the end-to-end tests need it";
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    // Strong enough to win every fight at once, and never hurt at Level 1.
    Character player = testutil::sample_character("HERO");
    player.strength = 30000;
    player.defense = 1000;
    player.hit_points = player.life_points = 10000;
    write_file(dir / "player.dat", player.encode());
    write_file(dir / "pltoigm.dat", "HERO\r\n");
    records::Monster m;
    m.name = "Cave Rat";
    write_file(dir / "emonster.dat", m.encode());
    write_file(dir / "pl2.dat", std::string(205, 'x') + std::string(205, 'y'));

    testutil::TmuxSession s({morvakia}, dir.path(), testutil::utf8_terminal_env());
    ASSERT_TRUE(s.wait_for_text("Do you accept the mission"));
    const long long reward = number_after(s.screen_text(), "to pay you");
    ASSERT_GT(reward, 1000);
    long long gold = player.gold + reward, experience = player.experience;
    std::minstd_rand choose(1);
    std::string before = s.screen_text();
    s.send_text("y");
    bool found = false;
    // Every answer changes the screen, but a move can lead to a room that looks the same.
    std::chrono::milliseconds patience = 5s;
    for (int step = 0; step < 400 && !s.ended(); ++step) {
        s.wait_until([&](const testutil::PaneCapture&) { return s.screen_text() != before; },
                     patience);
        patience = 5s;
        const std::string screen = s.screen_text();
        before = screen;
        if (screen.find("Thank you very much! Here are your") != std::string::npos) {
            EXPECT_EQ(number_after(screen, "Here are your"), reward);
            found = true;
            s.send_text(" ");
        } else if (screen.find("You have killed the") != std::string::npos) {
            gold += number_after(screen, "You gained");
            experience += number_after(screen, "gold pieces and");
            s.send_text(" ");
        } else if (screen.find("MORE") != std::string::npos) {
            s.send_text(" ");
        } else if (screen.find("ttack with") != std::string::npos) {
            s.send_text("A");
        } else if (screen.find("You Notice the Exits") != std::string::npos) {
            std::string listed;
            for (const char* d : {"[N]orth", "[S]outh", "[W]est", "[E]ast"})
                if (screen.find(d) != std::string::npos) listed += d[1];
            ASSERT_FALSE(listed.empty()) << screen;
            s.send_text(std::string(1, listed[choose() % listed.size()]));
            patience = 700ms;
        } else {
            FAIL() << "an unexpected screen:\n" << screen;
        }
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(s.wait_for_end());
    EXPECT_EQ(s.exit_status(), 0);

    Character c = player;
    c.gold = static_cast<std::int32_t>(gold);
    c.experience = static_cast<std::int32_t>(experience);
    c.moves -= 2;
    c.status = 0;
    EXPECT_EQ(read_file(dir / "pl2.dat"), c.encode() + std::string(205, 'y'));
    EXPECT_FALSE(std::filesystem::exists(dir / "pltoigm.dat"));
}

}  // namespace
