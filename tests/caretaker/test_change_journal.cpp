// The change journal over every kind of change caretaker makes: the line each one appends to
// changes.log, written out here, and the undo that gives the files back byte for byte. The
// records are built from the layout tables (character, monster, line, mail, module entry).
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "caretaker/characters/character_editor.h"
#include "caretaker/journal/journal.h"
#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "caretaker/modes/undo.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "caretaker/shell/module_setup.h"
#include "caretaker/shell/sysop_variables.h"
#include "files/file_error.h"
#include "files/testing/seams.h"
#include "records/character_file.h"
#include "records/date.h"
#include "util/mail_records.h"
#include "util/processes.h"
#include "util/record_bytes.h"
#include "util/record_layouts.h"
#include "util/scripted_screen.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Record bytes of `size`, zero where no field is placed.
class Bytes {
  public:
    explicit Bytes(std::size_t size) : bytes_(size, '\0') {}
    Bytes& text(std::size_t offset, std::size_t width, const std::string& s) {
        bytes_.replace(offset, width, testutil::padded(s, width));
        return *this;
    }
    Bytes& int32(std::size_t offset, std::int32_t v) {
        bytes_.replace(offset, 4, testutil::le32(v));
        return *this;
    }
    std::string bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// `record` with `bytes` put at `offset`.
std::string with(std::string record, std::size_t offset, const std::string& bytes) {
    return record.replace(offset, bytes.size(), bytes);
}

// A character: first name 0/25, Name 25/25, title 54/15, Gold on hand 69, Experience 73,
// Level 77, spare text 157/20.
std::string character(const std::string& name, int id) {
    return Bytes(205)
        .text(0, 25, "first " + std::to_string(id))
        .text(25, 25, name)
        .text(54, 15, "")
        .int32(69, 100 * id)
        .int32(73, 1000 + id)
        .int32(77, 1)
        .text(157, 20, "")
        .bytes();
}

// A monster: name 0/20, Level 20, HitPts 24, StrRate 28, DefRate 32, five texts of 40 from 36.
std::string monster(const std::string& name, int id) {
    Bytes b(240);
    b.text(0, 20, name).int32(20, 8).int32(24, 100 + id).int32(28, 20).int32(32, 30);
    for (std::size_t offset : {36, 76, 116, 156, 196})
        b.text(offset, 40, "text " + std::to_string(id));
    return b.bytes();
}

std::string line(const std::string& text) {
    return testutil::padded(text, 75);
}

// Base64 (RFC 4648) read back here on its own, so the journal's encoder is not its own judge.
std::string decoded(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int held = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<unsigned>(digits.find(c));
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return out;
}

struct ChangeCase {
    const char* name;
    std::map<std::string, std::string> files;  // the game files before the change
    std::function<void()> screen;
    std::string keys;
    std::string what;  // the line after "TIME USER caretaker ", before " #"
    // For a record's change: its bytes before and after ("" for none). For a change of whole
    // files: none, and `kept` names the folder's kind.
    std::string before, after;
    std::string kept;
};

class ChangeJournal : public testing::Test {
  protected:
    void SetUp() override {
        testutil::copy_installation_files(dir.path());
        records::set_fixed_date("12-24-2026");
        // One hour east of UTC, all year: the offset of every line is +01:00.
        setenv("TZ", "XYZ-1", 1);
        tzset();
    }
    void TearDown() override {
        records::current_record = records::CurrentRecord();
        records::set_fixed_date(std::nullopt);
        unsetenv("TZ");
        tzset();
    }

    // The game files: everything but the installation's and the journal's.
    std::map<std::string, std::string> game_files() const {
        std::map<std::string, std::string> found;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".ans" || e.path().extension() == ".map" ||
                name == "changes.log" || name == "changes.d")
                continue;
            found[name] = testutil::read_file(e.path());
        }
        return found;
    }

    std::vector<std::string> journal() const {
        std::vector<std::string> lines;
        const std::string text = testutil::read_file(dir / "changes.log");
        std::size_t at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        EXPECT_EQ(at, text.size()) << "a line without its end";
        return lines;
    }

    // Runs --undo N; the lines printed and the messages reported.
    int undo(long n, std::vector<std::string>& printed, std::vector<std::string>& reported) {
        return caretaker::undo_changes(
            n, [&](const std::string& s) { printed.push_back(s); },
            [&](const std::string& s) { reported.push_back(s); });
    }

    // The line after "2027-01-04T15:30:02+01:00 USER caretaker ", or "?" when it does not
    // start so.
    static std::string after_start(const std::string& line) {
        const passwd* pw = getpwuid(getuid());
        const std::string start =
            " " + std::string(pw ? pw->pw_name : std::to_string(getuid())) + " caretaker ";
        if (!shaped(line.substr(0, 25), "####-##-##T##:##:##+01:00") ||
            line.compare(25, start.size(), start) != 0)
            return "?";
        return line.substr(25 + start.size());
    }

    // Whether `text` has the shape of `form`: '#' a digit, '%' a hex digit, anything else
    // itself.
    static bool shaped(const std::string& text, const std::string& form) {
        if (text.size() != form.size()) return false;
        for (std::size_t i = 0; i < form.size(); ++i) {
            const bool ok = form[i] == '#'   ? std::isdigit(static_cast<unsigned char>(text[i]))
                            : form[i] == '%' ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                             : text[i] == form[i];
            if (!ok) return false;
        }
        return true;
    }

    testutil::TempDir dir;
    testutil::InDirectory in_dir{dir.path()};
};

TEST_F(ChangeJournal, EveryKindOfChangeIsJournaledAndUndoneByteForByte) {
    const std::string bob = character("BOB", 1), ann = character("ANN", 2);
    const std::string twin = monster("Twin", 1), rat = monster("Rat", 1);
    const std::string robin = character("ROBIN", 9);
    const std::vector<ChangeCase> cases = {
        {"an edit of a number",
         {{"player.dat", bob}},
         caretaker::player_editor,
         "\r22222\r9000\r",
         "player.dat 1 \"BOB\" Gold on hand: 100 -> 9000",
         bob,
         with(bob, 69, testutil::le32(9000)),
         ""},
        {"a new name",
         {{"player.dat", bob + ann}},
         caretaker::player_editor,
         "2\r\rcarl\r",
         "player.dat 2 \"ANN\" Name: \"ANN\" -> \"CARL\"",
         ann,
         with(ann, 25, testutil::padded("CARL", 25)),
         ""},
        {"a removal",
         {{"player.dat", bob + ann}},
         caretaker::player_editor,
         "dy",
         "player.dat 1 \"BOB\" removed",
         bob,
         "",
         ""},
        {"a character added",
         {{"sysbunch.dat", bob}},
         caretaker::sysop_bunch_editor,
         "Arobin\r",
         "sysbunch.dat 2 \"ROBIN\" added",
         "",
         "",
         ""},
        {"a line added",
         {{"wall.dat", line("-first")}},
         caretaker::messages::wall_editor,
         "Aa line of twenty and more\r",
         "wall.dat 2 added \"a line of twenty and more\"",
         "",
         line("a line of twenty and more"),
         ""},
        {"a line replaced",
         {{"wall.dat", line("-old wall line")}},
         caretaker::messages::wall_editor,
         "Ea replacement of twenty\r",
         "wall.dat 1 replaced \"-old wall line\" with \"-a replacement of twenty\"",
         line("-old wall line"),
         line("-a replacement of twenty"),
         ""},
        {"the filter pass",
         {{"wall.dat", line("-clean") + line("-what a load of shit")}},
         caretaker::messages::wall_editor,
         "F ",
         "wall.dat - filter: 1 line masked",
         "",
         "",
         "filter"},
        {"the mail pack",
         {{"mail.dat", testutil::mail_record("ANN", "BOB", 'a') +
                           testutil::mail_record("", "CY", 'b') +
                           testutil::mail_record("DI", "", 'c')}},
         caretaker::messages::mail_editor,
         "P ",
         "mail.dat - pack: 1 of 3 messages dropped",
         "",
         "",
         "pack"},
        {"a monster's level",
         {{"monster.dat", twin}},
         caretaker::ruling_monster_editor,
         "\r\r2\r",
         "monster.dat 1 \"Twin\" Level: 8 -> 9",
         twin,
         with(twin, 20, testutil::le32(9)),
         ""},
        {"a monster's text",
         {{"monster.dat", twin}},
         caretaker::ruling_monster_editor,
         "\r2222\rbites hard\r",
         "monster.dat 1 \"Twin\" Att1TxT: \"text 1\" -> \"bites hard\"",
         twin,
         with(twin, 36, testutil::padded("bites hard", 40)),
         ""},
        {"a monster renamed",
         {{"emonster.dat", rat}},
         caretaker::encountered_monsters_editor,
         "\rBat\r",
         "emonster.dat 1 \"Rat\" Name: \"Rat\" -> \"Bat\"",
         rat,
         with(rat, 0, testutil::padded("Bat", 20)),
         ""},
        {"a monster added",
         {{"emonster.dat", rat}},
         caretaker::encountered_monsters_editor,
         "ANewt\r",
         "emonster.dat 2 \"Newt\" added",
         "",
         with(rat, 0, testutil::padded("Newt", 20)),
         ""},
        {"an IGM added",
         {{"igmdata.dat", ""}},
         caretaker::igm_setup,
         "Agame0001.exe\rFirst\r",
         "igmdata.dat 1 added \"GAME0001.EXE\"",
         "",
         testutil::module_entry_bytes("game0001.exe", "First"),
         ""},
        {"the IGM list deleted",
         {{"igmdata.dat", testutil::module_entry_bytes("GAME0001.EXE", "First")}},
         caretaker::igm_setup,
         "Dy",
         "igmdata.dat - deleted",
         "",
         "",
         "delete"},
        {"the moves per day",
         {{"sysop.dat", " 20 \r\n"}},
         caretaker::sysop_variables,
         "ny25\r",
         "sysop.dat - moves per day: 20 -> 25",
         " 20 \r\n",
         " 25 \r\n",
         ""},
        {"the game reset",
         {{"mail.dat", testutil::mail_record("ANN", "BOB", 'a')},
          {"player.dat", bob},
          {"wall.dat", line("-first")},
          {"sysop.dat", " 20 \r\n"}},
         caretaker::sysop_variables,
         "yy",
         "- - game reset: mail.dat player.dat wall.dat",
         "",
         "",
         "reset"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "changes.d");
        fs::remove(dir / "changes.log");
        for (const auto& [name, bytes] : game_files()) fs::remove(dir / name);
        for (const auto& [name, bytes] : c.files) testutil::write_file(dir / name, bytes);

        testutil::run_screen(c.screen, c.keys);
        ASSERT_NE(game_files(), c.files) << "nothing was changed";
        std::vector<std::string> lines = journal();
        ASSERT_EQ(lines.size(), 1u);
        // TIME USER caretaker WHAT #FIRST SECOND
        const std::string rest = after_start(lines[0]);
        ASSERT_EQ(rest.substr(0, c.what.size() + 2), c.what + " #") << lines[0];
        const std::string undo_part = rest.substr(c.what.size() + 2);
        const std::size_t blank = undo_part.find(' ');
        ASSERT_NE(blank, std::string::npos) << lines[0];
        const std::string first = undo_part.substr(0, blank), second = undo_part.substr(blank + 1);
        if (c.kept.empty()) {
            EXPECT_EQ(first == "-" ? "" : decoded(first), c.before);
            if (!c.after.empty() || c.before.empty()) {
                const std::string after = second == "-" ? "" : decoded(second);
                if (c.after.empty()) {
                    EXPECT_EQ(after.size(),
                              205u);  // the new character, checked by its editor's tests
                } else {
                    EXPECT_EQ(after, c.after);
                }
            } else {
                EXPECT_EQ(second, "-");  // a removal
            }
        } else {
            // changes.d/KIND-YYYYMMDD-HHMMSS, and the size and hash of what the pass left.
            const std::string folder = first.substr(std::string("changes.d/").size());
            EXPECT_TRUE(shaped(first, "changes.d/" + c.kept + "-########-######")) << first;
            EXPECT_TRUE(second == "-" ||
                        shaped(second.substr(second.find(':')), ":%%%%%%%%%%%%%%%%"))
                << second;
            // The folder holds each file as it was.
            for (const auto& [name, bytes] : c.files) {
                const fs::path kept = dir / "changes.d" / folder / name;
                if (fs::exists(kept)) {
                    EXPECT_EQ(testutil::read_file(kept), bytes);
                }
            }
        }

        std::vector<std::string> printed, reported;
        EXPECT_EQ(undo(1, printed, reported), 0) << (reported.empty() ? "" : reported[0]);
        EXPECT_EQ(printed, std::vector<std::string>{"undone: " + c.what});
        EXPECT_EQ(game_files(), c.files);
        lines = journal();
        ASSERT_EQ(lines.size(), 2u);
        const std::size_t after_file = c.what.find(' ', c.what.find(' ') + 1);
        EXPECT_NE(lines[1].find(" caretaker " + c.what.substr(0, after_file) +
                                " undone: " + c.what.substr(after_file + 1)),
                  std::string::npos)
            << lines[1];
    }
}

// An undo of an undo puts the change back; the record edit, twice.
TEST_F(ChangeJournal, AnUndoCanBeUndone) {
    const std::string bob = character("BOB", 1);
    testutil::write_file(dir / "player.dat", bob);
    testutil::run_screen(caretaker::player_editor, "\r22222\r9000\r");
    const std::string changed = testutil::read_file(dir / "player.dat");
    std::vector<std::string> printed, reported;
    ASSERT_EQ(undo(1, printed, reported), 0);
    EXPECT_EQ(testutil::read_file(dir / "player.dat"), bob);
    ASSERT_EQ(undo(1, printed, reported), 0);
    EXPECT_EQ(testutil::read_file(dir / "player.dat"), changed);
    EXPECT_EQ(printed.back(), "undone: player.dat 1 undone: \"BOB\" Gold on hand: 100 -> 9000");
}

// Two changes taken back newest first; the third, changed since by another process, stops it.
TEST_F(ChangeJournal, UndoStopsAtARecordChangedSinceByAnotherProcess) {
    const std::string bob = character("BOB", 1), ann = character("ANN", 2);
    testutil::write_file(dir / "player.dat", bob + ann);
    testutil::run_screen(caretaker::player_editor, "\r22222\r9000\r");   // BOB's gold
    testutil::run_screen(caretaker::player_editor, "2\r22222\r7000\r");  // ANN's gold
    testutil::run_screen(caretaker::player_editor, "2\r222222\r55\r");   // ANN's bank gold
    const std::string now = testutil::read_file(dir / "player.dat");
    // Another process changes BOB's record after the journal's first change.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string other = now;
        other.replace(73, 4, testutil::le32(5));
        FILE* f = fopen("player.dat", "r+b");
        _exit(f && fwrite(other.data(), 1, other.size(), f) == other.size() && fclose(f) == 0 ? 0
                                                                                              : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    const std::string changed_since = testutil::read_file(dir / "player.dat");

    std::vector<std::string> printed, reported;
    EXPECT_EQ(undo(3, printed, reported), 1);
    EXPECT_EQ(printed,
              (std::vector<std::string>{"undone: player.dat 2 \"ANN\" Gold in Bank: 0 -> 55",
                                        "undone: player.dat 2 \"ANN\" Gold on hand: 200 -> 7000"}));
    EXPECT_EQ(reported,
              std::vector<std::string>{"cannot undo: player.dat 1 \"BOB\" has changed since"});
    // ANN as she was, BOB as the other process left him.
    EXPECT_EQ(testutil::read_file(dir / "player.dat"), changed_since.substr(0, 205) + ann);
    EXPECT_EQ(journal().size(), 5u);
}

// A reset whose files cannot be kept (changes.d is not a folder) deletes nothing.
TEST_F(ChangeJournal, ResetIsRefusedWhenItsFilesCannotBeKept) {
    testutil::write_file(dir / "sysop.dat", " 20 \r\n");
    testutil::write_file(dir / "player.dat", character("BOB", 1));
    testutil::write_file(dir / "changes.d", "not a folder");
    const auto before = game_files();
    EXPECT_THROW(testutil::run_screen(caretaker::sysop_variables, "yy"), files::FileError);
    EXPECT_EQ(game_files(), before);
    EXPECT_FALSE(fs::exists(dir / "changes.log"));
}

// A reset undone while one of its names has been taken since is refused, nothing put back.
TEST_F(ChangeJournal, ResetUndoIsRefusedWhenANameIsTakenAgain) {
    testutil::write_file(dir / "sysop.dat", " 20 \r\n");
    testutil::write_file(dir / "player.dat", character("BOB", 1));
    testutil::write_file(dir / "wall.dat", line("-first"));
    testutil::run_screen(caretaker::sysop_variables, "yy");
    testutil::write_file(dir / "WALL.DAT", line("-a new game's first line"));
    std::vector<std::string> printed, reported;
    EXPECT_EQ(undo(1, printed, reported), 1);
    EXPECT_EQ(reported, std::vector<std::string>{
                            "cannot undo: - - game reset: player.dat wall.dat has changed since"});
    EXPECT_FALSE(fs::exists(dir / "player.dat"));
}

// A journal that cannot be written never stops the change: told once per run.
TEST_F(ChangeJournal, AnUnwritableJournalLeavesTheChangeAndIsToldOnRow23) {
    const std::string bob = character("BOB", 1);
    testutil::write_file(dir / "player.dat", bob);
    fs::create_directory(dir / "changes.log");  // cannot be opened as a file
    caretaker::tell_journal_failures_again();
    // The first change shows the notice, which waits for its key.
    testutil::run_screen(caretaker::player_editor, "\r22222\r9000\r");
    EXPECT_EQ(testutil::get_le32(testutil::read_file(dir / "player.dat"), 69), 9000);
    EXPECT_EQ(kit::screen.row_text(23).substr(2, 60),
              " Changes are not being recorded: changes.log: Is a directory");
    EXPECT_EQ(kit::screen.cell(23, 3).fg, 15);
    EXPECT_EQ(kit::screen.cell(23, 3).bg, 4);
    // With its key, row 23 is as it was; a second change in the run is not told again.
    caretaker::tell_journal_failures_again();
    testutil::run_screen(caretaker::player_editor, "\r22222\r7000\rx2\r55\r");
    const std::string now = testutil::read_file(dir / "player.dat");
    EXPECT_EQ(testutil::get_le32(now, 69), 7000);
    EXPECT_EQ(testutil::get_le32(now, 193), 55);  // Gold in Bank
    EXPECT_EQ(kit::screen.row_text(23).find("Changes are not being recorded"), std::string::npos)
        << kit::screen.row_text(23);
}

// The journal's turn is held from before a change until its line: another process's line,
// appended meanwhile, waits for it and stands after it, the first line of a new journal too. A
// turn that ends without a line leaves no journal it made, and the line waiting goes to the
// journal at the name, not to the one deleted.
TEST_F(ChangeJournal, LinesStandInTheOrderTheChangesWereMade) {
    const std::string first = "2027-01-04T15:30:02+01:00 sysop caretaker - - game reset:";
    const struct {
        const char* name;
        bool journal_there;
        bool our_line;
    } cases[] = {
        {"a journal there", true, true},
        {"no journal yet", false, true},
        {"no journal yet, the turn ends without a line", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "changes.log");
        if (c.journal_there) testutil::write_file(dir / "changes.log", first + "\n");
        std::optional<caretaker::JournalTurn> turn(std::in_place);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Another program: none of this one's open files (the turn's among them).
            for (int fd = 3; fd < 1024; ++fd) close(fd);
            records::Change other{"wall.dat", 2,  "added \"x\"", std::nullopt, line("x"),
                                  "",         "", true};
            records::append_journal("caretaker", other);
            _exit(0);
        }
        const bool waits = testutil::someone_waits_for_lock(dir / "changes.log", 10);
        if (c.our_line)
            caretaker::record_change("player.dat", 1, "\"BOB\" removed", character("BOB", 1), "");
        turn.reset();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(waits) << "the other line did not wait for the turn";
        std::vector<std::string> expected;
        if (c.journal_there) expected.push_back(first);
        if (c.our_line) expected.push_back(" player.dat 1 \"BOB\" removed #");
        expected.push_back(" wall.dat 2 added \"x\" #");
        const std::vector<std::string> lines = journal();
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    }
}

// A turn that ends without a change leaves no journal behind.
TEST_F(ChangeJournal, ATurnWithoutAChangeMakesNoJournal) {
    { const caretaker::JournalTurn turn; }
    EXPECT_FALSE(fs::exists(dir / "changes.log"));
}

// Another program appends to the game file without a lock (as the door game does) the moment
// the pass lets its lock go: the fingerprint journaled is of what the pass left, so that the
// appended record counts as a change since and the undo, which would drop it, is refused.
namespace after_pass {

const char* file = nullptr;
bool after_rename = false;  // arm at the rename over `file`, else at a flush of `file`
bool armed = false;
std::string appended;

bool names_file(int fd) {
    char link[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    const std::string path(link, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path == (fs::current_path() / file).string();
}

void append_from_another_process() {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(file, O_WRONLY | O_APPEND);
        _exit(fd >= 0 && write(fd, appended.data(), appended.size()) ==
                             static_cast<ssize_t>(appended.size())
                  ? 0
                  : 1);
    }
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child || status != 0) std::abort();
}

int rename(int dir, const char* from, const char* to) {
    const int rc = files::real_system_calls.rename(dir, from, to);
    if (rc == 0 && after_rename && std::string(to) == file) armed = true;
    return rc;
}
int fsync(int fd) {
    if (!after_rename && names_file(fd)) armed = true;
    return files::real_system_calls.fsync(fd);
}
int fdatasync(int fd) {
    if (!after_rename && names_file(fd)) armed = true;
    return files::real_system_calls.fdatasync(fd);
}
// The first close once armed is the pass's own file: its lock goes with it.
int close(int fd) {
    const int rc = files::real_system_calls.close(fd);
    if (armed) {
        armed = false;
        append_from_another_process();
    }
    return rc;
}

}  // namespace after_pass

TEST_F(ChangeJournal, AnUndoOfAPassKeepsWhatWasAppendedJustAfterIt) {
    struct Case {
        const char* name;
        const char* file;
        std::string records;
        std::function<void()> screen;
        std::string keys;
        bool after_rename;
        std::string appended;
    };
    const std::vector<Case> cases = {
        {"the mail pack", "mail.dat",
         testutil::mail_record("ANN", "BOB", 'a') + testutil::mail_record("", "CY", 'b'),
         caretaker::messages::mail_editor, "P ", true, testutil::mail_record("ED", "FAY", 'e')},
        {"the filter pass", "wall.dat", line("-clean") + line("-what a load of shit"),
         caretaker::messages::wall_editor, "F ", false, line("-appended after the pass")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "changes.log");
        fs::remove_all(dir / "changes.d");
        testutil::write_file(dir / c.file, c.records);
        after_pass::file = c.file;
        after_pass::after_rename = c.after_rename;
        after_pass::armed = false;
        after_pass::appended = c.appended;
        const files::SystemCalls saved = files::system_calls;
        files::system_calls.rename = after_pass::rename;
        files::system_calls.fsync = after_pass::fsync;
        files::system_calls.fdatasync = after_pass::fdatasync;
        files::system_calls.close = after_pass::close;
        testutil::run_screen(c.screen, c.keys);
        files::system_calls = saved;
        const std::string now = testutil::read_file(dir / c.file);
        ASSERT_TRUE(now.ends_with(c.appended)) << "nothing was appended after the pass";

        std::vector<std::string> printed, reported;
        EXPECT_EQ(undo(1, printed, reported), 1);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_TRUE(reported[0].ends_with("has changed since")) << reported[0];
        EXPECT_EQ(testutil::read_file(dir / c.file), now);
    }
}

// A second process changes the record (or appends to the file) in the moment between the
// undo's look at it and the write that would put it back: the write's own check, under the
// file's lock, refuses the undo and the second process's change stands.
namespace during_undo {

const char* file = nullptr;
int at_lock = 0;  // the write lock on `file`, counted from 1, before which the other writes
int locks = 0;
std::int64_t offset = -1;  // where the other process writes; -1: appended
std::string bytes;

int lock(int fd, int cmd, struct flock* l) {
    if ((cmd == F_OFD_SETLKW || cmd == F_OFD_SETLK || cmd == F_SETLKW || cmd == F_SETLK) &&
        l->l_type == F_WRLCK && after_pass::names_file(fd) && ++locks == at_lock) {
        const pid_t child = fork();
        if (child == 0) {
            // Its own open file description, its own lock, as another program's.
            const int other = open(file, O_RDWR);
            struct flock mine {};
            mine.l_type = F_WRLCK;
            mine.l_whence = SEEK_SET;
            const off_t at = offset >= 0 ? offset : lseek(other, 0, SEEK_END);
            _exit(other >= 0 && fcntl(other, F_OFD_SETLKW, &mine) == 0 &&
                          pwrite(other, bytes.data(), bytes.size(), at) ==
                              static_cast<ssize_t>(bytes.size()) &&
                          fdatasync(other) == 0
                      ? 0
                      : 1);
        }
        int status = 1;
        if (child < 0 || waitpid(child, &status, 0) != child || status != 0) std::abort();
    }
    return files::real_system_calls.lock(fd, cmd, l);
}

}  // namespace during_undo

TEST_F(ChangeJournal, AnUndoIsRefusedWhenAnotherProcessChangesTheRecordMeanwhile) {
    const std::string bob = character("BOB", 1);
    const std::string mail =
        testutil::mail_record("ANN", "BOB", 'a') + testutil::mail_record("", "CY", 'b');
    struct Case {
        const char* name;
        const char* file;
        std::string contents;
        std::function<void()> screen;
        std::string keys;
        int at_lock;
        std::int64_t offset;
        std::string bytes;
        std::string refused;
    };
    const std::vector<Case> cases = {
        // The undo holds the record (its first lock), then writes it back (its second).
        {"a record edited", "player.dat", bob, caretaker::player_editor, "\r22222\r9000\r", 2, 69,
         testutil::le32(5), "cannot undo: player.dat 1 \"BOB\" has changed since"},
        {"the mail pack", "mail.dat", mail, caretaker::messages::mail_editor, "P ", 1, -1,
         testutil::mail_record("ED", "FAY", 'e'),
         "cannot undo: mail.dat - pack: 1 of 2 messages dropped has changed since"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "changes.log");
        fs::remove_all(dir / "changes.d");
        testutil::write_file(dir / c.file, c.contents);
        testutil::run_screen(c.screen, c.keys);
        ASSERT_EQ(journal().size(), 1u);
        const std::string changed = testutil::read_file(dir / c.file);
        ASSERT_NE(changed, c.contents);

        after_pass::file = during_undo::file = c.file;
        during_undo::at_lock = c.at_lock;
        during_undo::locks = 0;
        during_undo::offset = c.offset;
        during_undo::bytes = c.bytes;
        const files::SystemCalls saved = files::system_calls;
        files::system_calls.lock = during_undo::lock;
        std::vector<std::string> printed, reported;
        const int status = undo(1, printed, reported);
        files::system_calls = saved;
        ASSERT_GE(during_undo::locks, c.at_lock) << "the other process never wrote";

        std::string other = changed;
        if (c.offset < 0)
            other += c.bytes;
        else
            other.replace(static_cast<std::size_t>(c.offset), c.bytes.size(), c.bytes);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(reported, std::vector<std::string>{c.refused});
        EXPECT_EQ(testutil::read_file(dir / c.file), other);
        EXPECT_EQ(journal().size(), 1u) << "an undo journaled that was not made";
    }
}

// Another caretaker journals a change of its own the moment an editor's change is on disk: its
// line waits for the editor's, which holds the journal from before its change, so that the
// lines stand in the order the changes became durable.
namespace after_change {

const char* file = nullptr;
pid_t other = 0;
bool waited = false;

// Another program's line for a change of its own, as it would append it.
void journal_from_another_process() {
    other = fork();
    if (other == 0) {
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        records::Change c{"wall.dat", 9, "added \"x\"", std::nullopt, line("x"), "", "", true};
        records::append_journal("caretaker", c);
        _exit(0);
    }
    // Until it waits for the journal's lock, or has written its line without waiting.
    for (int i = 0; i < 500; ++i) {
        if (testutil::someone_waits_for_lock("changes.log", 0.02)) {
            waited = true;
            return;
        }
        int status = 0;
        if (waitpid(other, &status, WNOHANG) == other) {
            other = 0;
            return;
        }
    }
}

void on_change() {
    if (file == nullptr || other != 0 || waited) return;
    journal_from_another_process();
}

int fsync(int fd) {
    const int rc = files::real_system_calls.fsync(fd);
    if (file && after_pass::names_file(fd)) on_change();
    return rc;
}
int fdatasync(int fd) {
    const int rc = files::real_system_calls.fdatasync(fd);
    if (file && after_pass::names_file(fd)) on_change();
    return rc;
}
int rename(int dir, const char* from, const char* to) {
    const int rc = files::real_system_calls.rename(dir, from, to);
    if (rc == 0 && file && std::string(to) == file) on_change();
    return rc;
}

}  // namespace after_change

TEST_F(ChangeJournal, AnEditorsLineStandsBeforeALineOfAChangeMadeAfterIt) {
    const std::string bob = character("BOB", 1), ann = character("ANN", 2);
    const std::string twin = monster("Twin", 1);
    struct Case {
        const char* name;
        const char* file;
        std::string contents;
        std::function<void()> screen;
        std::string keys;
        std::string what;
    };
    const std::vector<Case> cases = {
        {"a number edited", "player.dat", bob, caretaker::player_editor, "\r22222\r9000\r",
         " player.dat 1 \"BOB\" Gold on hand: 100 -> 9000 #"},
        {"a character removed", "player.dat", bob + ann, caretaker::player_editor, "dy",
         " player.dat 1 \"BOB\" removed #"},
        {"a line added", "wall.dat", line("-first"), caretaker::messages::wall_editor,
         "Aa line of twenty and more\r", " wall.dat 2 added \"a line of twenty and more\" #"},
        {"a line replaced", "wall.dat", line("-old wall line"), caretaker::messages::wall_editor,
         "Ea replacement of twenty\r",
         " wall.dat 1 replaced \"-old wall line\" with \"-a replacement of twenty\" #"},
        {"a monster's level", "monster.dat", twin, caretaker::ruling_monster_editor, "\r\r2\r",
         " monster.dat 1 \"Twin\" Level: 8 -> 9 #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "changes.log");
        testutil::write_file(dir / c.file, c.contents);
        after_pass::file = after_change::file = c.file;
        after_change::other = 0;
        after_change::waited = false;
        const files::SystemCalls saved = files::system_calls;
        files::system_calls.fsync = after_change::fsync;
        files::system_calls.fdatasync = after_change::fdatasync;
        files::system_calls.rename = after_change::rename;
        testutil::run_screen(c.screen, c.keys);
        files::system_calls = saved;
        after_change::file = nullptr;
        if (after_change::other > 0) {
            int status = 0;
            ASSERT_EQ(waitpid(after_change::other, &status, 0), after_change::other);
            EXPECT_EQ(status, 0);
        }
        EXPECT_TRUE(after_change::waited) << "the other line did not wait for the editor's";
        const std::vector<std::string> lines = journal();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find(c.what), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(" wall.dat 9 added \"x\" #"), std::string::npos) << lines[1];
    }
}

}  // namespace
