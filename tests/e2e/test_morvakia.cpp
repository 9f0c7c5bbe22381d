// The built morvakia: its command line and hand-off errors, a caller who goes idle at the offer
// or whose connection is reset, and one whole mission to the item room in tmux, with the
// return record checked byte by byte. The ways out at every wait: test_morvakia_ways_out.cpp.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "records/character.h"
#include "records/monster.h"
#include "util/ending_signals.h"
#include "util/file_watch.h"
#include "util/loopback.h"
#include "util/morvakia_support.h"
#include "util/processes.h"
#include "util/pty.h"
#include "util/record_layouts.h"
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
        write_file(dir / "player.dat",
                   testutil::character_bytes(testutil::sample_character("OTHER")) +
                       testutil::character_bytes(c));
        write_file(dir / "pltoigm.dat", records_name(c) + "\r\n");
        records::Monster m;
        m.name = "Zorgblatt";
        write_file(dir / "emonster.dat", testutil::monster_bytes(m));
    }
    static std::string records_name(const Character& c) {
        return c.name.substr(0, c.name.find_last_not_of(' ') + 1);
    }

    testutil::TempDir dir;
};

TEST_F(Module, AnswersHelpAndVersionAndIgnoresOtherArguments) {
    const std::string help =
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
        "                       (default 300; 0 turns the limit off)\n";
    const std::string version = "morvakia (Orvane companion programs) " ORVANE_VERSION
                                "\n"
                                "Copyright (c) 2026 the Orvane companion programs authors\n"
                                "License: MIT\n";
    for (const auto& [option, out] : {std::pair{"--help", help}, std::pair{"-h", help},
                                      std::pair{"--version", version}, std::pair{"-V", version}}) {
        const auto r = testutil::run_program({morvakia, option, "--door-game-s-own"}, dir.path());
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.out, out) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    // A door game's own arguments change nothing, a wrong option among them too: here the
    // hand-off file is missing.
    for (const std::vector<std::string>& argv : {std::vector<std::string>{morvakia, "/n3", "-x"},
                                                 {morvakia, "--chek"},
                                                 {morvakia, "/n3", "--help"}}) {
        auto other = testutil::run_program(argv, dir.path());
        EXPECT_EQ(other.status, 1) << argv[1];
        EXPECT_EQ(other.out, "") << argv[1];
        EXPECT_EQ(other.err, "morvakia: pltoigm.dat: No such file or directory\n") << argv[1];
        EXPECT_FALSE(std::filesystem::exists(dir / "pl2.dat"));
    }
}

TEST_F(Module, UnknownOrEmptyNameHandsNothingBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"alice\r\n",  // the case counts
         "morvakia: no character named \"alice\" in player.dat; nothing was handed back\n"},
        {"\r\n", "morvakia: pltoigm.dat names no player; nothing was handed back\n"},
        // The caller's own screen shows stderr: a name cannot drive it.
        {"\x1b]0;x\x07\x9b"
         "2J\r\n",
         "morvakia: no character named \"\\033]0;x\\007\\2332J\" in player.dat; nothing was "
         "handed back\n"},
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

TEST_F(Module, MissingMapIsReportedBeforeTheOffer) {
    Character c = testutil::sample_character("ALICE");
    hand_off(c);
    std::filesystem::remove(dir / "d03.map");
    testutil::PtyOptions options;
    options.cwd = dir.path();
    options.argv = {morvakia};
    options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
    testutil::PtyProcess p(options);
    auto status = p.wait(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(p.stderr_text(), "morvakia: d03.map: No such file or directory\n");
    EXPECT_EQ(p.read(100ms), "");  // nothing was shown
    EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
    c.status = 0;  // the caller's own character, as loaded
    EXPECT_EQ(read_file(dir / "pl2.dat"), testutil::character_bytes(c));
}

TEST_F(Module, EndOfInputAtTheOfferHandsTheCharacterBackUnchanged) {
    Character c = testutil::sample_character("ALICE");
    hand_off(c);
    auto r = testutil::run_program({morvakia}, dir.path());  // stdin is /dev/null
    EXPECT_EQ(r.status, 0) << r.err;
    c.status = 0;
    EXPECT_EQ(read_file(dir / "pl2.dat"), testutil::character_bytes(c));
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
    const std::optional<int> status = testutil::wait_program_for(pid, 5);
    if (!status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "still running after the connection was reset";
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    c.status = 0;
    EXPECT_EQ(read_file(dir / "pl2.dat"), testutil::character_bytes(c));
}

// A FIFO at a file the module reads would hold the open (or the read) for good, a link to
// /dev/zero would never end. Each is named at once as no regular file, the settings put back:
// pltoigm.dat at the start, the map on accepting, ca.ans on the status screen.
class NoRegularFile : public Module {
  protected:
    void make(const std::filesystem::path& at, bool fifo) {
        std::filesystem::remove(at);
        if (fifo) {
            ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", at);
        }
    }

    std::unique_ptr<testutil::PtyProcess> start() {
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {morvakia};
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        return std::make_unique<testutil::PtyProcess>(options);
    }

    // Waits for the program to end within a second of `asked`; its message on stderr.
    std::string ended_with_error(testutil::PtyProcess& p,
                                 std::chrono::steady_clock::time_point asked,
                                 std::optional<int> status = std::nullopt) {
        if (!status) status = p.wait(5s);
        EXPECT_TRUE(status) << "still reading";
        if (!status) return "";
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
        return p.stderr_text();
    }
};

TEST_F(NoRegularFile, EachFileTheModuleReadsIsNamedAtOnce) {
    Character strong = testutil::sample_character("ALICE");
    strong.strength = 30000;
    strong.defense = 1000;
    strong.hit_points = strong.life_points = 10000;
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
        {
            hand_off(strong);
            make(dir / "pltoigm.dat", fifo);
            auto p = start();
            EXPECT_EQ(ended_with_error(*p, std::chrono::steady_clock::now()),
                      "morvakia: pltoigm.dat: is not a regular file\n");
            std::filesystem::remove(dir / "pltoigm.dat");
        }
        // The maps and ca.ans are read before the offer.
        {
            hand_off(strong);
            for (int map = 1; map <= 7; ++map)
                make(dir / ("d0" + std::to_string(map) + ".map"), fifo);
            auto p = start();
            EXPECT_EQ(ended_with_error(*p, std::chrono::steady_clock::now()),
                      "morvakia: d01.map: is not a regular file\n");
            for (int map = 1; map <= 7; ++map)
                std::filesystem::remove(dir / ("d0" + std::to_string(map) + ".map"));
            testutil::copy_installation_files(dir.path());
        }
        {
            hand_off(strong);
            make(dir / "ca.ans", fifo);
            auto p = start();
            EXPECT_EQ(ended_with_error(*p, std::chrono::steady_clock::now()),
                      "morvakia: ca.ans: is not a regular file\n");
            std::filesystem::remove(dir / "ca.ans");
            testutil::copy_installation_files(dir.path());
        }
    }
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

    Character player = testutil::sample_character("CALLER");
    testutil::FileWrites writes{dir.path(), "pl2.dat"};
    std::unique_ptr<testutil::PtyProcess> process;
};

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
    EXPECT_EQ(writes.count(), 1);  // as soon as it was found; the end finds that record there
    Character c = player;          // declined by silence: nothing spent
    c.status = 0;
    EXPECT_EQ(read_file(dir / "pl2.dat"), testutil::character_bytes(c));
    // It waited for a key in one call (or a few), not in a loop of short waits.
    const int calls = trace.calls();
    EXPECT_LE(calls, 20);
    std::cout << "waiting calls: " << calls << "\n";
    EXPECT_TRUE(testutil::same_settings(process->settings(), process->settings_before()));
}

// A caller whose side has stopped reading (a frozen connection, a full window): the
// terminal's queue is full and the module is held up presenting the offer again after a
// resize, 300 ms before. A hang-up, a termination signal and the idle limit each end it at
// once all the same, with the character handed back and the settings put back.
class StalledCaller : public Module {
  protected:
    void SetUp() override {
        Module::SetUp();
        hand_off(player);
    }

    std::unique_ptr<testutil::PtyProcess> start_stalled(std::vector<std::string> env = {},
                                                        bool stderr_on_terminal = false) {
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {morvakia};
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        options.env.insert(options.env.end(), env.begin(), env.end());
        options.stderr_pipe = !stderr_on_terminal;
        auto p = std::make_unique<testutil::PtyProcess>(options);
        EXPECT_TRUE(p->read_until("accept the mission", 5s));
        offered = std::chrono::steady_clock::now();
        p->stop_reading();
        EXPECT_GT(p->fill_output(), 0u);
        p->signal(SIGWINCH);  // a full redraw, which the terminal cannot take
        EXPECT_TRUE(testutil::waits_to_write(p->pid(), 5)) << "never held up by the output";
        EXPECT_FALSE(p->wait(0ms)) << "ended before it was held up";
        return p;
    }

    void expect_handed_back(testutil::PtyProcess& p, const std::optional<int>& status) {
        ASSERT_TRUE(status) << "still held up by the output";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        Character c = player;  // nothing was accepted
        c.status = 0;
        EXPECT_EQ(read_file(dir / "pl2.dat"), testutil::character_bytes(c));
        EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
    }

    Character player = testutil::sample_character("STALLED");
    std::chrono::steady_clock::time_point offered;
};

TEST_F(StalledCaller, HangUpAndTerminateEndItWithinASecond) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        hand_off(player);
        std::filesystem::remove(dir / "pl2.dat");
        auto p = start_stalled();
        const auto signalled = std::chrono::steady_clock::now();
        p->signal(sig);
        const auto status = p->wait(5s);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
        expect_handed_back(*p, status);
    }
}

// The hand-back fails after the hang-up (pl2.tmp is in the way as a directory), and stderr is
// the same stalled terminal: the message goes out only as far as the terminal takes it at once,
// and the module ends with status 1 all the same, pl2.dat as it was. (Another node changed its
// record 1 meanwhile, so the end has to rewrite it.)
TEST_F(StalledCaller, AnErrorAfterAHangUpIsNotWaitedFor) {
    auto p = start_stalled({}, true);
    const std::string changed = std::string(205, 'z');
    write_file(dir / "pl2.dat", changed);
    std::filesystem::create_directory(dir / "pl2.tmp");
    const auto signalled = std::chrono::steady_clock::now();
    p->signal(SIGHUP);
    const auto status = p->wait(5s);
    ASSERT_TRUE(status) << "held up by its message";
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(read_file(dir / "pl2.dat"), changed);
    EXPECT_TRUE(testutil::same_settings(p->settings(), p->settings_before()));
}

TEST_F(StalledCaller, IdleLimitEndsItWhileTheScreenWaits) {
    auto p = start_stalled({"ORVANE_IDLE_SECONDS=2"});
    const auto status = p->wait(5s);
    const auto waited = std::chrono::steady_clock::now() - offered;
    EXPECT_LT(waited, 3s);
    EXPECT_GT(waited, 1s);
    expect_handed_back(*p, status);
}

// Every signal of the system's range whose default action ends a program, the realtime ones
// included, sent at the offer: the settings are put back. A hang-up, a termination signal,
// SIGINT and SIGPIPE hand the character back; any other kills it as before.
TEST_F(Module, SignalsRestoreTheSettings) {
    const Character player = testutil::sample_character("ALICE");
    for (int sig : testutil::signals_ending_programs()) {
        SCOPED_TRACE(std::to_string(sig) + " " + strsignal(sig));
        hand_off(player);
        testutil::PtyOptions options;
        options.cwd = dir.path();
        options.argv = {morvakia};
        options.env = {"ORVANE_CHARSET=utf8", "TERM=xterm"};
        testutil::PtyProcess p(options);
        ASSERT_TRUE(p.read_until("accept the mission", 5s));
        p.signal(sig);
        const auto status = p.wait(2s);
        ASSERT_TRUE(status);
        const bool hang_up = sig == SIGHUP || sig == SIGTERM || sig == SIGINT || sig == SIGPIPE;
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer takes the crash signals over and ends the program itself.
        const bool sanitizer_takes_it = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
#else
        const bool sanitizer_takes_it = false;
#endif
        if (hang_up) {
            EXPECT_TRUE(WIFEXITED(*status)) << *status;
        } else if (!sanitizer_takes_it) {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
        }
        EXPECT_TRUE(testutil::same_settings(p.settings(), p.settings_before()));
        EXPECT_TRUE(p.settings().c_lflag & ICANON);
        EXPECT_TRUE(p.settings().c_lflag & ECHO);
    }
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
    write_file(dir / "player.dat", testutil::character_bytes(player));
    write_file(dir / "pltoigm.dat", "HERO\r\n");
    records::Monster m;
    m.name = "Cave Rat";
    write_file(dir / "emonster.dat", testutil::monster_bytes(m));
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
    EXPECT_EQ(read_file(dir / "pl2.dat"), testutil::character_bytes(c) + std::string(205, 'y'));
    EXPECT_FALSE(std::filesystem::exists(dir / "pltoigm.dat"));
}

}  // namespace
