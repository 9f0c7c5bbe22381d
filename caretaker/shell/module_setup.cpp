#include "caretaker/shell/module_setup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caretaker/journal/journal.h"
#include "caretaker/journal/whole_files.h"
#include "caretaker/shell/setup_rules.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "kit/printed_number.h"
#include "kit/upper_case.h"
#include "records/field.h"
#include "records/module_entry.h"
#include "records/record_file.h"
#include "records/remove_file.h"

namespace caretaker {

namespace {

// Columns, not indexes: the prompt starts at column 6, so column 24 is index 18, its "D".
// Rewording the prompt means working these out again.
constexpr int igm_yellow_letters[] = {40, 24, 7};  // "E", "D" and "A" of the prompt

}  // namespace

const ModuleListSettings igm_list = {
    .title = "           IGM  SETUP           ",
    .file = "igmdata.dat",
    .list_label = "IGM # ",
    .prompt = "(A)dd a new IGM, (D)elete IGM or (E)xit? ",
    .yellow_letters = igm_yellow_letters,
    .replace_question = "What # to replace (1-9)",
    .add_heading = "* * * ADD A NEW IGM * * *",
    .add_heading_col = 27,
    .description_prompt = "Enter file description >",
    .delete_message = "Individual IGM delete not functional yet...",
    .delete_question = "Delete Entire IGM data file (y/N)?",
};

// No yellow letters here: this prompt carries its own colour codes, which would put its indexes
// out of step with the screen columns that draw_prompt relies on.
const ModuleListSettings dungeon_list = {
    .title = "         DUNGEON SETUP          ",
    .file = "dundata.dat",
    .list_label = "DUNGEON # ",
    .prompt = "~1[^0A~1]~2dd a new Dungeon, ~1[^0D~1]~2elete Dungeon or ~1[^0E~1]~2xit ",
    .yellow_letters = {},
    .replace_question = "What # to replace [1-9]",
    .add_heading = "* * * ADD A NEW DUNGEON * * *",
    .add_heading_col = 25,
    .description_prompt = "Enter File Description >",
    .delete_message = "Individual DUNGEON delete not functional yet...",
    .delete_question = "Delete Entire DUNGEON data file [y/N]?",
};

namespace {

using records::ModuleEntry;

// The last column a description may reach before the file name's column.
constexpr int last_description_col = 59;

// One entry of the list: number, description in its own colours, upper-cased file name. With
// `cut`, the description's shown text ends by column 59, so that the entry takes one row.
void draw_entry(const ModuleListSettings& list, long n, const ModuleEntry& entry, bool cut) {
    using namespace kit;
    print_at(screen.row, 3, 9, 0, list.list_label + printed_number(n) + ">>>  ");
    set_colours(screen, 12, 0);
    const std::string_view description = records::trim_right(entry.description);
    print_coloured(
        cut ? cut_to_cells(description, std::max(0, last_description_col + 1 - screen.col))
            : description);
    set_colours(screen, 7, 0);
    tab_to(60);
    print_text("(" + upper_case(entry.file_name) + ")");
    new_line(screen);
}

// The list takes rows 10 to 18; the rule below it is on row 20.
constexpr int last_list_row = 18;
constexpr long shown_entries = 9;

// Draws the list and returns the number of entries. The entries are drawn as they are laid out
// when they fit rows 10 to 18; when descriptions that put the file name on a second row would
// run past them, every description is cut to end by column 59 (the file is unchanged). Nine
// are shown; a longer file (written by other software) says on row 19 how many more it holds.
long draw_list(const ModuleListSettings& list) {
    using kit::screen;
    records::RecordFile file(list.file, ModuleEntry::size);
    const long count = file.count();
    std::vector<ModuleEntry> entries;
    for (long n = 1; n <= std::min(count, shown_entries); ++n)
        entries.push_back(ModuleEntry::decode(file.read(n)));
    file.close();
    const kit::Screen before = screen;
    for (bool cut : {false, true}) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            draw_entry(list, static_cast<long>(i + 1), entries[i], cut);
        if (cut || screen.row <= last_list_row + 1) break;
        screen = before;
    }
    if (count > shown_entries)
        kit::print_at(
            19, 3, 7, 0,
            "(" + std::to_string(count - shown_entries) + " more entries in " + file.name() + ")");
    return count;
}

void draw_prompt(const ModuleListSettings& list) {
    using namespace kit;
    print_at(20, 1, 15, 0, std::string(79, '\xC4'));  // "─"
    set_colours(screen, 2, 0);
    move_to(screen, 21, 6);
    print_coloured(list.prompt);
    const std::string prompt = list.prompt;
    // Subtracting 6 turns a screen column into an index in the prompt. A column below 6 or beyond
    // the text would make substr throw.
    for (int col : list.yellow_letters) print_at(21, col, 14, 0, prompt.substr(col - 6, 1));
}

void delete_whole_file(const ModuleListSettings& list) {
    using namespace kit;
    new_line(screen);
    print_at(screen.row, 6, 5, 0, list.delete_message);
    new_line(screen);
    print_at(screen.row, 7, 6, 0, list.delete_question);
    if (wait_upper_key() != 'Y') return;
    records::check_writable(list.file);
    {
        // Kept in changes.d first; when it cannot be, nothing is deleted.
        const JournalTurn turn;
        const records::Kept kept = records::keep_files("delete", {list.file}, false);
        records::remove_every_spelling(list.file);
        record_deletion(kept, list.file, "deleted");
    }
    set_colours(screen, 3, 0);
    print_text("  DONE");
    wait_key();
}

// The add screen, drawn again until the typed file name is exactly 12 characters.
std::string enter_file_name(const ModuleListSettings& list) {
    using namespace kit;
    // An empty line is refused like any other wrong length, so there is no way to abandon the
    // entry from this screen.
    do {
        show_banner();
        new_line(screen);
        print_at(screen.row, list.add_heading_col, 31, 0, list.add_heading);
        new_line(screen);
        print_at(15, 1, 2, 0, std::string(70, ' '));
        print_at(15, 6, 2, 0, "Enter 8.3 filename (xxxxxxxx.xxx) >");
        print_at(15, 44, 15, 4, "        .   ");
        move_to(screen, 15, 44);
        last_key = read_line();
    } while (last_key.size() != ModuleEntry::file_name_width);
    return last_key;
}

// Unlike the file name, the description is taken as typed, even when empty.
std::string enter_description(const ModuleListSettings& list) {
    using namespace kit;
    print_at(17, 6, 2, 0, list.description_prompt);
    print_at(17, 35, 15, 4, std::string(40, ' '));
    move_to(screen, 17, 35);
    last_key = read_line();
    return last_key;
}

void add_entry(const ModuleListSettings& list, long count) {
    using namespace kit;
    new_line(screen);
    long slot = count + 1;
    if (count >= entries_before_asking) {
        move_to(screen, screen.row, 6);
        print_text(list.replace_question);
        wait_key();
        const std::optional<long> chosen = slot_from_key(last_key[0]);
        if (!chosen) return;
        slot = *chosen;
    }
    ModuleEntry entry;
    entry.file_name = enter_file_name(list);
    entry.description = enter_description(list);
    records::RecordFile file(list.file, ModuleEntry::size);
    const JournalTurn turn;
    const std::string before = slot <= file.count() ? file.read(slot) : "";
    file.write(slot, entry.encode());
    file.close();
    const std::string shown = quoted(upper_case(entry.file_name));
    record_change(list.file, slot,
                  before.empty()
                      ? "added " + shown
                      : "replaced " + quoted(upper_case(ModuleEntry::decode(before).file_name)) +
                            " with " + shown,
                  before, entry.encode());
    set_colours(screen, 10, 0);
    tab_to(6);
    print_text("DONE...");
    wait_key();
}

}  // namespace

void module_setup(const ModuleListSettings& list) {
    using namespace kit;
    // Set before show_banner, and still in force when the add screen calls show_banner again.
    screen_title = list.title;
    show_banner();
    set_colours(screen, 9, 0);
    new_line(screen);
    const long count = draw_list(list);
    draw_prompt(list);
    // Other keys, "E" among them, simply return to the main menu; the list is not drawn again
    // after an action either.
    switch (wait_upper_key()) {
        case 'D':
            delete_whole_file(list);
            break;
        case 'A':
            add_entry(list, count);
            break;
        default:
            break;
    }
}

void igm_setup() {
    module_setup(igm_list);
}

void dungeon_setup() {
    module_setup(dungeon_list);
}

}  // namespace caretaker
