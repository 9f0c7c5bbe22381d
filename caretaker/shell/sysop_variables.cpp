// The reset deletes the five files of the running game; the moves per day are read from and
// written to sysop.dat, which must exist (the door game's installation makes it).
#include "caretaker/shell/sysop_variables.h"

#include <errno.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "caretaker/journal/journal.h"
#include "caretaker/journal/whole_files.h"
#include "caretaker/shell/setup_rules.h"
#include "files/file.h"
#include "files/file_names.h"
#include "files/read_whole.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "records/remove_file.h"
#include "records/rewrite.h"

namespace caretaker {

namespace {

const std::string title = "        SYSOP  VARIABLES        ";
const std::string sysop_file = "sysop.dat";
const std::string sysop_scratch = "sysop.tmp";
// In the order they are deleted.
constexpr std::array<const char*, 5> reset_files = {"mail.dat", "fcall.dat", "player.dat",
                                                    "realm.dat", "wall.dat"};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

namespace {

// The most of sysop.dat that is looked at: its number must end within these bytes.
constexpr std::size_t sysop_number_bound = 65536;

// sysop.dat opened to read, none when there is none. Anything but a regular file there
// holds no number the door game could have written.
std::optional<files::File> open_sysop_file() {
    const std::string name = files::resolve_name(sysop_file);
    try {
        return files::File::open_if_there(name, O_RDONLY);
    } catch (const files::NotRegularFile&) {
        throw files::FileError(name, "holds no number");
    }
}

// The first number of the open sysop.dat, reading no further than the byte after it, and
// never past the bound.
float first_number_of(files::File& file) {
    std::string field;
    std::size_t total = 0;
    bool complete = false;
    char block[4096];
    // One byte past the bound shows whether a number that reaches it ends there.
    while (!complete && total <= sysop_number_bound) {
        const std::size_t want = std::min(sizeof block, sysop_number_bound + 1 - total);
        const std::size_t got = file.read(block, want);
        if (got == 0) {  // the end of the file ends a number
            if (total == 0) throw files::FileError(file.name(), "empty");
            complete = !field.empty();
            break;
        }
        total += got;
        complete = gather_first_field(field, std::string_view(block, got));
    }
    file.close();
    const std::optional<float> moves = complete ? first_number(field) : std::nullopt;
    if (!moves) throw files::FileError(file.name(), "holds no number");
    return *moves;
}

}  // namespace

std::optional<float> moves_per_day_if_there() {
    std::optional<files::File> file = open_sysop_file();
    if (!file) return std::nullopt;
    return first_number_of(*file);
}

float read_moves_per_day() {
    if (const std::optional<float> moves = moves_per_day_if_there()) return *moves;
    throw files::FileError(files::resolve_name(sysop_file), ENOENT);
}

namespace {

void reset_game() {
    using namespace kit;
    new_line(screen);
    new_line(screen);
    print_coloured("     ~2Are You SURE ~1[^0y~2/^0N~1]~2? ");
    if (wait_upper_key() != 'Y') return;
    new_line(screen);
    print_coloured("     ^0* * * ~2NOW RESETTING GAME DATA FILES ^0* * *   ");
    new_line(screen);
    new_line(screen);
    // A file its owner made read-only stops the reset before anything is deleted.
    for (const char* name : reset_files) records::check_writable(name);
    {
        // Kept in changes.d first; when they cannot be, nothing is deleted.
        const JournalTurn turn;
        const records::Kept kept =
            records::keep_files("reset", {reset_files.begin(), reset_files.end()}, false);
        for (const char* name : reset_files) records::remove_every_spelling(name);
        std::string removed;
        for (const std::string& name : kept.names) removed += " " + name;
        record_deletion(kept, "-", "game reset:" + removed);
    }
    print_coloured("~5DONE.");
    new_line(screen);
    new_line(screen);
    print_coloured("[MORE]");
    wait_key();
}

// Asks until the typed value is 10 to 99.
float enter_moves_per_day() {
    using namespace kit;
    for (;;) {
        print_at_column(6, 2, 0, "Enter new # moves per day (10 - 99)  >");
        last_key = read_line();
        // "12.5" is taken, while "9.9", "100" and an empty line, which counts as 0, are refused
        // with the message below and asked for again.
        if (const std::optional<float> moves = moves_entry(last_key)) return *moves;
        print_at_column(6, 15, 4, "**** Please Enter a Number between 10 and 99 ****");
    }
}

void change_moves_per_day() {
    using namespace kit;
    show_banner();
    const float current = read_moves_per_day();
    new_line(screen);
    print_at_column(6, 9, 0, "The current setting for number of moves per day is  >>");
    set_colours(screen, 10, 0);
    print_text(printed_moves(current));
    set_colours(screen, 9, 0);
    print_text("<<");
    new_line(screen);
    new_line(screen);
    print_at_column(6, 8, 0, "Do you want to change the setting (y/N) ?");
    if (wait_upper_key() != 'Y') return;
    new_line(screen);
    const float moves = enter_moves_per_day();
    std::string before;
    try {
        before = files::read_whole(files::resolve_name(sysop_file), 1 << 20);
    } catch (const files::FileError& e) {
        journal_failed(e);  // the change is made all the same, unrecorded
    }
    const std::string after = sysop_file_text(moves);
    {
        const JournalTurn turn;
        records::replace_file(sysop_file, sysop_scratch, after);
        if (!before.empty())
            record_change(files::resolve_name(sysop_file), 0,
                          "moves per day: " + std::string(trimmed(printed_moves(current))) +
                              " -> " + std::string(trimmed(printed_moves(moves))),
                          before, after);
    }
    print_at_column(6, 15, 1, "*** Number of moves per day changed to >>");
    set_colours(screen, 26, 4);
    print_text(printed_moves(moves));
    set_colours(screen, 15, 1);
    print_text("<< ***");
    wait_key();
}

}  // namespace

void sysop_variables() {
    using namespace kit;
    screen_title = title;
    show_banner();
    new_line(screen);
    print_coloured("~2     Do You Want To ^0RESET~2 The Game  ~1[^0y~2/^0N~1]~2? ");
    if (wait_upper_key() == 'Y') reset_game();
    change_moves_per_day();
}

}  // namespace caretaker
