// The built morvakia on a pseudo-terminal, its clock fixed by faketime at 12:00:00 on
// 24 December 2026 (second 0: the start-up skip draws nothing; today's day file is 24.dat):
// the caller's Ctrl-C, Ctrl-\ and Ctrl-Z are keys; a caller who hangs up, goes idle or is
// ended at any wait gets no more than the worst choice open there; the maps and ca.ans are
// read before the offer; and pl2.dat never hands back another caller's character. Records are
// written and checked at the literal offsets of the record layout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kit/ansi.h"
#include "kit/screen.h"
#include "util/file_watch.h"
#include "util/lock_holder.h"
#include "util/processes.h"
#include "util/pty.h"
#include "util/required.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testutil::read_file;
using testutil::write_file;

const std::string morvakia = ORVANE_BIN_DIR "/morvakia";

// --- records at the layout's offsets --------------------------------------------------------

void put_text(std::string& r, std::size_t at, std::size_t width, const std::string& text) {
    r.replace(at, width, (text + std::string(width, ' ')).substr(0, width));
}

void put_number(std::string& r, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The fields a test sets; the others hold values of their own, carried through unchanged.
struct Player {
    std::string name = "CALLER";
    std::int32_t gold = 500;
    std::int32_t experience = 100;
    std::int32_t weapon = 1;
    std::int32_t strength = 1000;
    std::int32_t defense = 0;
    std::int32_t hit_points = 0;
    std::int32_t life_points = 0;
    std::int32_t moves = 10;
    std::int32_t status = 1;
};

// A 205-byte character record. Level 0 and the attack spell 0 throughout: every monster then
// has 1 hit point, attack and defense 0, and prizes of 10 gold and 6 experience, whatever the
// random values; the caller has no spell to cast.
std::string record(const Player& p) {
    std::string r(205, '\0');
    put_text(r, 0, 25, "12");
    put_text(r, 25, 25, p.name);
    put_number(r, 50, 1);  // combat factor
    put_text(r, 54, 15, "Squire");
    put_number(r, 69, p.gold);
    put_number(r, 73, p.experience);
    put_number(r, 77, 0);  // level
    put_number(r, 81, p.weapon);
    put_number(r, 85, p.strength);
    put_number(r, 89, 2);
    put_number(r, 93, 8);
    put_number(r, 97, 1);  // armour
    put_number(r, 101, p.defense);
    put_number(r, 105, 1);
    put_number(r, 109, 5);
    put_number(r, 113, p.hit_points);
    put_number(r, 117, 3);
    put_number(r, 121, 17);
    put_number(r, 125, p.life_points);
    put_number(r, 129, 2);  // spell units
    put_number(r, 133, 7);  // spare number 1
    put_number(r, 137, 0);  // attack spell
    put_number(r, 141, 1);  // defense spell
    put_number(r, 145, 3);  // black onyx
    put_number(r, 149, 4);  // blue diamonds
    put_number(r, 153, 2);  // magic item
    put_text(r, 157, 20, "spare text");
    put_number(r, 177, 5);   // item charges
    put_number(r, 181, 9);   // spare number 2
    put_number(r, 185, 24);  // day stamp
    put_number(r, 189, p.moves);
    put_number(r, 193, 1000);  // gold in bank
    put_number(r, 197, 3);     // moves in bank
    put_number(r, 201, p.status);
    return r;
}

// One kill at the first blow: strong, and never struck before it kills.
Player killer() {
    return Player{};
}
// Struck for 1 at the first blow, with no hit points left: dead at once.
Player doomed() {
    Player p;
    p.weapon = 0;
    p.strength = -1'000'000'000;
    return p;
}
// Neither side can hurt the other.
Player stalemate() {
    Player p = doomed();
    p.defense = 1'000'000'000;
    p.hit_points = p.life_points = 20;
    return p;
}

// The monster file: one record, its 20-character name at offset 0.
std::string monster_record(const std::string& name) {
    std::string r(240, '\0');
    put_text(r, 0, 20, name);
    return r;
}

const std::string news_of_death =
    "> ~5CALLER~4 was killed today by a~9 Zorgblatt!" + std::string(75 - 47, ' ');

// Eight rooms in a ring, walked north; the even rooms list a west exit too, so every move
// changes the screen. No item room.
std::string zigzag_map() {
    std::string map;
    for (int room = 1; room <= 8; ++room)
        map += std::to_string(room % 8 + 1) + ",0," + (room % 2 ? "0" : std::to_string(room - 1)) +
               ",0,0\r\n";
    return map + "0,0,0,0,0\r\n";
}
// Every room leads north into the item room.
std::string item_map() {
    std::string map;
    for (int room = 1; room <= 8; ++room) map += "9,0,0,0,0\r\n";
    return map + "0,0,0,0,0\r\n";
}

// The environment that fixes the clock, or nothing when libfaketime is not installed.
std::optional<std::vector<std::string>> fixed_clock() {
    std::vector<fs::path> places = {"/usr/lib/faketime"};
    std::error_code error;
    for (const auto& e : fs::directory_iterator("/usr/lib", error))
        if (e.is_directory(error)) places.push_back(e.path() / "faketime");
    for (const fs::path& place : places) {
        const fs::path library = place / "libfaketime.so.1";
        if (!fs::exists(library, error)) continue;
        const char* asan = std::getenv("ASAN_OPTIONS");
        return std::vector<std::string>{
            "LD_PRELOAD=" + library.string(), "FAKETIME=@2026-12-24 12:00:00",
            "FAKETIME_DONT_FAKE_MONOTONIC=1",
            // A sanitized build must not insist on coming first among the libraries.
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0"};
    }
    return std::nullopt;
}

const char* const no_faketime =
    "libfaketime is not installed (Debian package faketime; the CI installs it): the visit "
    "cannot be played from a fixed clock";

// --- a visit on a pseudo-terminal -----------------------------------------------------------

// The program on a pty, with the screen it drew rebuilt from its output (CP437 output, so
// each cell is one byte) for the test to find its way by.
class Door {
  public:
    Door(const fs::path& dir, std::vector<std::string> env) {
        testutil::PtyOptions options;
        options.cwd = dir;
        options.argv = {morvakia};
        options.env = std::move(env);
        options.env.push_back("ORVANE_CHARSET=cp437");
        options.env.push_back("TERM=xterm");
        process = std::make_unique<testutil::PtyProcess>(options);
    }

    // The screen once the program has been quiet for a moment.
    std::string screen() {
        std::size_t seen = SIZE_MAX;
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (process->output().size() != seen && std::chrono::steady_clock::now() < give_up) {
            seen = process->output().size();
            process->read(60ms);
        }
        ansi.feed(std::string_view(process->output()).substr(fed));
        fed = process->output().size();
        std::string text;
        for (int row = 1; row <= kit::screen_rows; ++row) text += model.row_text(row) + "\n";
        return text;
    }
    bool shows(const std::string& text) { return screen().find(text) != std::string::npos; }
    // Sends a key and waits until the screen has changed; returns the new screen.
    std::string press(const std::string& key) {
        const std::string before = screen();
        process->write(key);
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        std::string now = screen();
        while (now == before && std::chrono::steady_clock::now() < give_up) now = screen();
        return now;
    }
    bool running() { return !process->wait(0ms); }

    std::unique_ptr<testutil::PtyProcess> process;
    kit::Screen model;
    kit::AnsiInterpreter ansi{model};
    std::size_t fed = 0;
};

bool has(const std::string& screen, const char* text) {
    return screen.find(text) != std::string::npos;
}

// Where a caller can be when they go.
enum class Wait {
    offer,
    entry_more,
    room_prompt,
    status_screen,
    leave_question,
    encounter_more,
    fight_prompt,
    refusal_more,
    blow_more,
    kill_more,
    item_found,
    death,
};

// Walks the visit to `target`: into the dungeon, through rooms (winning any fight on the way
// with A, counted in `kills`), and to the wait named. False when the screens went otherwise.
bool walk_to(Door& door, Wait target, int& kills) {
    if (!door.shows("Do you accept the mission")) return false;
    if (target == Wait::offer) return true;
    std::string s = door.press("y");
    if (!has(s, "You proceed on your way")) return false;
    if (target == Wait::entry_more) return true;
    s = door.press(" ");
    const bool to_fight = target == Wait::encounter_more || target == Wait::fight_prompt ||
                          target == Wait::refusal_more || target == Wait::blow_more ||
                          target == Wait::kill_more || target == Wait::death;
    for (int step = 0; step < 40; ++step) {
        if (has(s, "You Encounter A Zorgblatt")) {
            if (target == Wait::encounter_more) return true;
            s = door.press(" ");
            if (!has(s, "ttack with")) return false;
            if (target == Wait::fight_prompt) return true;
            if (target == Wait::refusal_more)
                return has(door.press("C"), "You do not have any attack spells to cast.");
            if (target == Wait::blow_more) return has(door.press("A"), "Missed");
            s = door.press("A");
            if (target == Wait::death) return has(s, "Don't Fret");
            if (!has(s, "You have killed the Zorgblatt!")) return false;
            ++kills;
            if (target == Wait::kill_more) return true;
            s = door.press(" ");
        } else if (has(s, "Thank you very much!")) {
            return target == Wait::item_found;
        } else if (has(s, "You Notice the Exits")) {
            if (target == Wait::room_prompt) return true;
            if (target == Wait::status_screen) return has(door.press("V"), "Stats");
            if (target == Wait::leave_question) return has(door.press("X"), "Are You Sure");
            if (!to_fight && target != Wait::item_found) return false;
            s = door.press("N");
        } else {
            return false;
        }
    }
    return false;
}

enum class Way { hang_up, idle, terminate };

struct Row {
    const char* name;
    Wait wait;
    Player (*player)();
    bool item_map = false;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// What the character gets, by the table: a decline, the confirmed leave, the fight played
// out (a kill, a death or 10,000 rounds) and then the leave, or the outcome as it stands.
struct Outcome {
    std::string pl2;
    std::string news;  // today's day file; empty for none
    int writes;        // of pl2.dat after the caller went; none that would change nothing
};

Outcome expected(const Row& row, int kills) {
    Player p = row.player();
    p.status = 0;
    const bool dies = row.player == doomed;
    const bool fought = row.wait == Wait::encounter_more || row.wait == Wait::fight_prompt ||
                        row.wait == Wait::refusal_more || row.wait == Wait::kill_more;
    if (row.wait != Wait::offer) p.moves = 8;
    if (dies && row.wait != Wait::offer) {
        p.experience = 89;  // 100 x 0.89999998
        p.gold = 0;
        p.moves = 0;
        p.life_points = -1;
        // A death played out writes it with the death; the end finds that record there.
        return {record(p), news_of_death, row.wait == Wait::death ? 0 : 1};
    }
    p.experience += 6 * (kills + (fought && row.wait != Wait::kill_more ? 1 : 0));
    if (row.wait == Wait::item_found) {
        p.gold += 10 * kills + 1;  // the reward at level 0 is 1
    } else if (row.wait != Wait::offer) {
        p.gold = 0;
    }
    // A decline hands back the record as loaded, which pl2.dat already holds.
    return {record(p), "", row.wait == Wait::offer ? 0 : 1};
}

class CallerGone : public testing::TestWithParam<std::tuple<Row, Way>> {};

TEST_P(CallerGone, GetsNoMoreThanTheWorstChoiceOpenThere) {
    const auto clock = fixed_clock();
    if (!clock) SKIP_OR_FAIL_UNDER_CI(no_faketime);
    const auto& [row, way] = GetParam();
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    for (int map = 1; map <= 7; ++map)
        write_file(dir / ("d0" + std::to_string(map) + ".map"),
                   row.item_map ? item_map() : zigzag_map());
    write_file(dir / "player.dat", record(Player{.name = "OTHER"}) + record(row.player()));
    write_file(dir / "pltoigm.dat", "CALLER\r\n");
    write_file(dir / "emonster.dat", monster_record("Zorgblatt"));
    testutil::FileWrites writes(dir.path(), "pl2.dat");

    std::vector<std::string> env = *clock;
    env.push_back(std::string("ORVANE_IDLE_SECONDS=") + (way == Way::idle ? "3" : "0"));
    Door door(dir.path(), env);
    int kills = 0;
    ASSERT_TRUE(walk_to(door, row.wait, kills)) << door.screen();
    const int before = writes.count();
    const auto gone = std::chrono::steady_clock::now();
    if (way == Way::hang_up) door.process->close_master();
    if (way == Way::terminate) door.process->signal(SIGTERM);
    const auto status = door.process->wait(5s);
    ASSERT_TRUE(status) << "still running";
    const auto waited = std::chrono::steady_clock::now() - gone;
    EXPECT_LT(waited, way == Way::idle ? 4s : 1s);
    if (way == Way::idle) {
        EXPECT_GT(waited, 2s);  // the limit of 3 s, less the walk's last look
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    const Outcome want = expected(row, kills);
    EXPECT_EQ(read_file(dir / "pl2.dat"), want.pl2);
    if (want.news.empty()) {
        EXPECT_FALSE(fs::exists(dir / "24.dat"));
    } else {
        EXPECT_EQ(read_file(dir / "24.dat"), want.news);
    }
    EXPECT_EQ(writes.count() - before, want.writes);
    EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
    if (way != Way::hang_up) {
        EXPECT_TRUE(
            testutil::same_settings(door.process->settings(), door.process->settings_before()));
    }
}

const Row rows[] = {
    {"Offer", Wait::offer, killer},
    {"EntryMore", Wait::entry_more, killer},
    {"RoomPrompt", Wait::room_prompt, killer},
    {"StatusScreen", Wait::status_screen, killer},
    {"LeaveQuestion", Wait::leave_question, killer},
    {"EncounterMoreWon", Wait::encounter_more, killer},
    {"FightPromptWon", Wait::fight_prompt, killer},
    {"RefusalMoreWon", Wait::refusal_more, killer},
    {"BlowMoreTenThousandRounds", Wait::blow_more, stalemate},
    {"FightPromptLost", Wait::fight_prompt, doomed},
    {"KillMore", Wait::kill_more, killer},
    {"ItemFound", Wait::item_found, killer, true},
    {"AfterTheDeath", Wait::death, doomed},
};

void PrintTo(Way way, std::ostream* out) {
    static const char* const ways[] = {"hang-up", "idle limit", "SIGTERM"};
    *out << ways[static_cast<int>(way)];
}

std::string case_name(const testing::TestParamInfo<std::tuple<Row, Way>>& info) {
    static const char* const ways[] = {"HangUp", "Idle", "Terminate"};
    return std::string(std::get<0>(info.param).name) +
           ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Table, CallerGone,
                         testing::Combine(testing::ValuesIn(rows),
                                          testing::Values(Way::hang_up, Way::idle, Way::terminate)),
                         case_name);

// --- the control keys -----------------------------------------------------------------------

TEST(ControlKeys, AreKeysAtARoomPromptAndInAFight) {
    const auto clock = fixed_clock();
    if (!clock) SKIP_OR_FAIL_UNDER_CI(no_faketime);
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    for (int map = 1; map <= 7; ++map)
        write_file(dir / ("d0" + std::to_string(map) + ".map"), zigzag_map());
    write_file(dir / "player.dat", record(killer()));
    write_file(dir / "pltoigm.dat", "CALLER\r\n");
    write_file(dir / "emonster.dat", monster_record("Zorgblatt"));
    testutil::FileWrites writes(dir.path(), "pl2.dat");

    Door door(dir.path(), *clock);
    int kills = 0;
    ASSERT_TRUE(walk_to(door, Wait::room_prompt, kills)) << door.screen();
    EXPECT_EQ(door.process->settings().c_lflag & ISIG, 0u);
    const int written = writes.count();
    // Each is a key without a meaning: the same screen again, no encounter roll, nothing
    // written, and the visit answers the next key. That key is a sentinel whose answer shows
    // the control key was read and passed over: "V" (the status screen) at a room prompt, "C"
    // (no spell to cast) in a fight, each taken back with its [MORE].
    auto unknown_keys = [&](const char* sentinel, const char* answer) {
        for (const char* key : {"\x03", "\x1c", "\x1a"}) {
            SCOPED_TRACE(static_cast<int>(key[0]));
            const std::string before = door.screen();
            door.process->write(key);
            EXPECT_TRUE(has(door.press(sentinel), answer)) << door.screen();
            EXPECT_EQ(door.press(" "), before);
            EXPECT_TRUE(door.running());
            EXPECT_EQ(writes.count(), written);
            EXPECT_EQ(door.process->settings().c_lflag & ISIG, 0u);  // not stopped by Ctrl-Z
        }
    };
    unknown_keys("V", "Gold Pieces");
    // Into a fight: walk north until a monster waits.
    std::string s = door.screen();
    for (int step = 0; step < 40 && !has(s, "You Encounter A"); ++step) {
        s = door.press("N");
        if (has(s, "You Encounter A")) break;
        ASSERT_TRUE(has(s, "You Notice the Exits")) << s;
    }
    ASSERT_TRUE(has(s, "You Encounter A Zorgblatt")) << s;
    ASSERT_TRUE(has(door.press(" "), "ttack with"));
    unknown_keys("C", "You do not have any attack spells to cast.");
    EXPECT_TRUE(has(door.press("A"), "You have killed the Zorgblatt!"));
    EXPECT_EQ(writes.count(), written);
    // The visit goes on to its own end.
    door.press(" ");
    EXPECT_TRUE(has(door.press("X"), "Are You Sure"));
    door.process->write("y");
    const auto status = door.process->wait(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    Player p = killer();
    p.status = 0;
    p.moves = 8;
    p.gold = 0;
    p.experience = 100 + 6 * (kills + 1);
    EXPECT_EQ(read_file(dir / "pl2.dat"), record(p));
    EXPECT_TRUE(testutil::same_settings(door.process->settings(), door.process->settings_before()));
}

// --- the installation files ----------------------------------------------------------------

// The visit plays on the maps read before the offer; a ca.ans gone by the time the status
// screen is called is reported, and the visit ends there as a hang-up: the confirmed leave.
TEST(InstallationFiles, AreReadBeforeTheOffer) {
    const auto clock = fixed_clock();
    if (!clock) SKIP_OR_FAIL_UNDER_CI(no_faketime);
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    for (int map = 1; map <= 7; ++map)
        write_file(dir / ("d0" + std::to_string(map) + ".map"), zigzag_map());
    write_file(dir / "player.dat", record(killer()));
    write_file(dir / "pltoigm.dat", "CALLER\r\n");
    write_file(dir / "emonster.dat", monster_record("Zorgblatt"));
    Door door(dir.path(), *clock);
    ASSERT_TRUE(door.shows("Do you accept the mission"));
    for (int map = 1; map <= 7; ++map) fs::remove(dir / ("d0" + std::to_string(map) + ".map"));
    fs::remove(dir / "ca.ans");
    int kills = 0;
    ASSERT_TRUE(walk_to(door, Wait::room_prompt, kills)) << door.screen();
    door.process->write("V");
    const auto status = door.process->wait(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(door.process->stderr_text(), "morvakia: ca.ans: No such file or directory\n");
    Player p = killer();
    p.status = 0;
    p.moves = 8;
    p.gold = 0;
    p.experience = 100 + 6 * kills;
    EXPECT_EQ(read_file(dir / "pl2.dat"), record(p));
    EXPECT_TRUE(testutil::same_settings(door.process->settings(), door.process->settings_before()));
}

// --- never another caller's character -------------------------------------------------------

// After a visit by OTHER, a run that finds no character, or ends in an error once it has,
// leaves pl2.dat without OTHER: removed or record 1 blank when no character was found, the
// caller's own as loaded (Status 0) when one was.
TEST(ReturnFile, NeverHandsBackAnotherCallersCharacter) {
    const std::string blank = [] {
        std::string r(205, '\0');
        for (auto [at, width] : {std::pair{0, 25}, {25, 25}, {54, 15}, {157, 20}})
            put_text(r, at, width, "");
        return r;
    }();
    const std::string later_records = record(Player{.name = "SECOND"}) + "tail";
    Player alice{.name = "ALICE"};
    Player alice_back = alice;
    alice_back.status = 0;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;  // after OTHER's visit
        std::string message;
        bool character_found;
    };
    const Case cases[] = {
        {"an unknown name", [](const fs::path& d) { write_file(d / "pltoigm.dat", "alice\r\n"); },
         "morvakia: no character named \"alice\" in player.dat; nothing was handed back\n", false},
        {"an empty hand-off", [](const fs::path& d) { write_file(d / "pltoigm.dat", "\r\n"); },
         "morvakia: pltoigm.dat names no player; nothing was handed back\n", false},
        {"no hand-off file", [](const fs::path&) {},
         "morvakia: pltoigm.dat: No such file or directory\n", false},
        {"an empty player.dat",
         [](const fs::path& d) {
             write_file(d / "pltoigm.dat", "ALICE\r\n");
             write_file(d / "player.dat", "");
         },
         "morvakia: no character named \"ALICE\" in player.dat; nothing was handed back\n", false},
        {"a missing map",
         [](const fs::path& d) {
             write_file(d / "pltoigm.dat", "ALICE\r\n");
             fs::remove(d / "d05.map");
         },
         "morvakia: d05.map: No such file or directory\n", true},
        {"a bad map",
         [](const fs::path& d) {
             write_file(d / "pltoigm.dat", "ALICE\r\n");
             write_file(d / "d07.map", "1,2,x");
         },
         "morvakia: d07.map: number 3 is not a number\n", true},
        {"a missing ca.ans",
         [](const fs::path& d) {
             write_file(d / "pltoigm.dat", "ALICE\r\n");
             fs::remove(d / "ca.ans");
         },
         "morvakia: ca.ans: No such file or directory\n", true},
    };
    for (const Case& c : cases) {
        for (const bool more_records : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (more_records ? ", pl2.dat of three records" : ""));
            testutil::TempDir dir;
            testutil::copy_installation_files(dir.path());
            write_file(dir / "player.dat", record(Player{.name = "OTHER"}) + record(alice));
            if (more_records) write_file(dir / "pl2.dat", std::string(205, 'x') + later_records);
            write_file(dir / "pltoigm.dat", "OTHER\r\n");
            // OTHER's visit: declined by the end of input at the offer.
            ASSERT_EQ(testutil::run_program({morvakia}, dir.path()).status, 0);
            Player other{.name = "OTHER"};
            other.status = 0;
            ASSERT_EQ(read_file(dir / "pl2.dat"),
                      record(other) + (more_records ? later_records : ""));

            c.change(dir.path());
            const auto r = testutil::run_program({morvakia}, dir.path());
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.message);
            const std::string rest = more_records ? later_records : "";
            if (c.character_found) {
                EXPECT_EQ(read_file(dir / "pl2.dat"), record(alice_back) + rest);
            } else if (more_records) {
                EXPECT_EQ(read_file(dir / "pl2.dat"), blank + rest);
            } else {
                EXPECT_FALSE(fs::exists(dir / "pl2.dat"));
            }
            EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
        }
    }
}

// A death while another program holds pl2.dat, and SIGTERM during that wait: pl2.dat keeps
// what the start wrote, the news line of the death is still written, and the run ends with
// status 1 and the message.
TEST(LockWaitInAVisit, ADeathWhilePl2DatIsHeldStillWritesTheNews) {
    const auto clock = fixed_clock();
    if (!clock) SKIP_OR_FAIL_UNDER_CI(no_faketime);
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    for (int map = 1; map <= 7; ++map)
        write_file(dir / ("d0" + std::to_string(map) + ".map"), zigzag_map());
    write_file(dir / "player.dat", record(doomed()));
    write_file(dir / "pltoigm.dat", "CALLER\r\n");
    write_file(dir / "emonster.dat", monster_record("Zorgblatt"));
    std::vector<std::string> env = *clock;
    env.push_back("ORVANE_IDLE_SECONDS=0");
    Door door(dir.path(), env);
    int kills = 0;
    ASSERT_TRUE(walk_to(door, Wait::fight_prompt, kills)) << door.screen();
    Player loaded = doomed();
    loaded.status = 0;
    ASSERT_EQ(read_file(dir / "pl2.dat"), record(loaded));

    testutil::LockHolder holder(dir / "pl2.dat", F_RDLCK);
    ASSERT_TRUE(holder.held());
    door.process->write("A");
    ASSERT_TRUE(testutil::someone_waits_for_lock(dir / "pl2.dat", 5));
    door.process->signal(SIGTERM);
    const auto status = door.process->wait(5s);
    ASSERT_TRUE(status) << "still waiting";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(door.process->stderr_text(), "morvakia: pl2.dat: still in use; not written\n");
    EXPECT_EQ(read_file(dir / "pl2.dat"), record(loaded));
    EXPECT_EQ(read_file(dir / "24.dat"), news_of_death);
    EXPECT_FALSE(fs::exists(dir / "pl2.tmp"));
    EXPECT_TRUE(testutil::same_settings(door.process->settings(), door.process->settings_before()));
}

}  // namespace
