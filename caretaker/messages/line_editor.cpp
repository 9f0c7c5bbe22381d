/*
 * Runs a list editor over a file of fixed-size lines, with settings choosing the file, texts and
 * rules. Each turn of the loop in line_editor redraws the list from the file, which refreshes the
 * count and the highlighted line in LineEditorState, then acts on one key. Adding, replacing and
 * filtering all work from that state, so a redraw has to come before each key. Changes go through
 * the journal as well as the file.
 */
#include "caretaker/messages/line_editor.h"

#include <optional>
#include <string>

#include "caretaker/journal/journal.h"
#include "caretaker/journal/whole_files.h"
#include "caretaker/messages/filter_pass.h"
#include "caretaker/messages/progress.h"
#include "caretaker/widgets/changed_elsewhere.h"
#include "caretaker/widgets/footer.h"
#include "caretaker/widgets/list_window.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "records/field.h"
#include "records/held_record.h"
#include "records/text_line.h"

namespace caretaker::messages {

namespace {

// The names come from functions because LineEditorSettings holds a pointer that is called at
// entry; news_file thus asks for the day's name then, not when the constants are set up.
std::string wall_file() {
    return "wall.dat";
}

std::string town_events_file() {
    return "rn.dat";
}

std::string news_file() {
    return records::day_file_name();
}

constexpr const char* news_key_line =
    " ENTER  to Edit    (A)dd   (F)ilter Profanity   (X) Exit to Main Menu";

}  // namespace

const LineEditorSettings news = {
    news_file,           "    NEWS  EDITOR/MAINTENANCE    ", news_key_line, 5,
    TextRule::news_mark, TextRule::by_first_character,       true};

const LineEditorSettings wall = {
    wall_file,          "    WALL  EDITOR/MAINTENANCE    ", news_key_line, 5,
    TextRule::as_typed, TextRule::by_first_character,       true};

// With filter false the F key does nothing here, and news_mark for replacements also changes how
// edit_line prepares the input bar.
const LineEditorSettings town_events = {
    town_events_file,
    "       TOWN EVENTS EDITOR       ",
    " ENTER  to Edit     (A)dd Event       (X) to Exit to Main Menu",
    10,
    TextRule::news_mark,
    TextRule::news_mark,
    false};

namespace {

// What the last redraw found, carried over to the key that follows it.
struct LineEditorState {
    std::string file_name;
    long count = 0;  // lines found by the last redraw: every bound of the highlight
    ListWindow window;
    long selected_number = 0;  // the line under the highlight at the last redraw; 0: none
    std::string selected;      // its 75 characters as drawn
};

void show_full_screen(const LineEditorSettings& settings) {
    kit::screen_title = settings.title;
    kit::show_banner();
}

void draw_help_lines(const LineEditorSettings& settings) {
    draw_highlight_help();
    draw_key_line(settings.key_line_col, settings.key_line);
}

void draw_list(const LineEditorSettings& settings, LineEditorState& state) {
    using namespace kit;
    ListWindow& w = state.window;
    state.count = records::line_count(state.file_name);
    // Must follow the new count and precede highlighted_record: the file may have shrunk since the
    // last redraw, and the highlight has to land on a line that exists.
    keep_window_on_records(w, state.count);
    draw_list_frame();
    draw_help_lines(settings);
    state.selected_number = highlighted_record(w, state.count);
    // An empty file still shows the window's nine rows, blank, the first one highlighted.
    const long shown = state.count == 0 ? w.top + list_rows - 1 : state.count;
    for_each_shown(w, shown, [&](int row, long n, bool highlighted) {
        move_to(screen, 9 + row, 3);
        const std::string line = records::get_line(state.file_name, n);
        set_list_colours(highlighted);
        if (highlighted) {
            // Saved from the same read that is drawn, so that edit_line can check the file against
            // what the sysop saw.
            state.selected = line;
            print_highlighted(line);
        } else {
            print_coloured(line);
        }
    });
}

// The typed line, read at the input bar into last_key: empty cancels, too short asks again.
enum class Typed { cancelled, too_short, accepted };

// Length is judged on the raw typing, before any marker is added or the text is cut: 19 characters
// ask again, 20 are accepted. Input starts at column 5, leaving columns 3 and 4 for the marker and
// a blank.
Typed read_typed_line() {
    kit::move_to(kit::screen, 23, 5);
    kit::last_key = kit::read_line();
    if (kit::last_key.empty()) return Typed::cancelled;
    if (kit::last_key.size() < min_typed_length) return Typed::too_short;
    return Typed::accepted;
}

void add_line(const LineEditorSettings& settings, LineEditorState& state) {
    Typed typed;
    do {
        kit::blank_rows(20, 24, 79, 2, 0);
        draw_dialog_heading("(A)dd a new Event         ");
        draw_request(22, "Enter New Event text (20 characters minimum)");
        kit::print_at(23, 3, 15, 4, ">" + std::string(74, ' '));
        typed = read_typed_line();
    } while (typed == Typed::too_short);
    if (typed == Typed::accepted) {
        // The rule is applied first and the result then brought to the record size: under
        // news_mark, 20 typed characters become 22 with "> " in front.
        const std::string line = records::fixed_text(stored_text(settings.add_rule, kit::last_key),
                                                     records::TextLine::size);
        // Lives to the end of the block, so it spans both the append and its journal entry.
        const JournalTurn turn;
        const long n = records::append_line(state.file_name, line);
        // The before text is empty because the line did not exist; its number is known only once
        // it has been appended.
        record_change(state.file_name, n, "added " + quoted(line), "", line);
    }
}

void edit_line(const LineEditorSettings& settings, LineEditorState& state) {
    // The line under the highlight, held as the list drew it; an empty list offers a blank row
    // that no line stands on.
    std::optional<records::HeldRecord> held;
    if (state.selected_number != 0) {
        records::RecordFile file(state.file_name, records::TextLine::size);
        // The line must still match what was drawn; otherwise the dialog is not opened at all.
        // This file object ends with the block, and a new one is opened for the write after the
        // typing.
        held = records::hold_record(file, state.selected_number, state.selected);
        if (!held) return show_changed_elsewhere();
    }
    Typed typed;
    do {
        kit::blank_rows(20, 24, 80, 2, 0);
        draw_dialog_heading("(E)dit selected Event     ");
        kit::print_at(21, 3, 10, 0, state.selected);
        kit::new_line(kit::screen);
        draw_request(22, "Enter replacement text (20 characters minimum)");
        if (settings.replace_rule != TextRule::news_mark)
            kit::print_at(23, 1, 15, 4, std::string(75, ' '));
        // A marker of 0 leaves the bar as it is. Otherwise the marker and 74 blanks fill 75
        // columns from column 3.
        if (char marker = edit_marker(settings.replace_rule, state.selected))
            kit::print_at(23, 3, 15, 4, marker + std::string(74, ' '));
        typed = read_typed_line();
    } while (typed == Typed::too_short);
    // The line is replaced wherever a removal elsewhere may have moved it.
    if (typed != Typed::accepted || !held) return;
    const std::string replacement = records::fixed_text(
        stored_text(settings.replace_rule, kit::last_key, state.selected), records::TextLine::size);
    records::RecordFile file(state.file_name, records::TextLine::size);
    // Copied ahead of the write, so the journal gets the old text whatever write_held does with
    // the held record.
    const std::string before = held->bytes;
    // Declared outside the block so that the turn is over before the notice of a change elsewhere
    // is shown.
    bool written;
    {
        const JournalTurn turn;
        written = records::write_held(file, *held, replacement);
        // A refused write changed nothing, so it gets no journal entry.
        if (written)
            record_change(state.file_name, held->number,
                          "replaced " + quoted(before) + " with " + quoted(replacement), before,
                          replacement);
    }
    if (!written) return show_changed_elsewhere();
    file.close();
}

void filter_profanity(LineEditorState& state) {
    kit::blank_rows(20, 24, 80, 1, 0);
    kit::print_at(21, 25, 10, 1, " Filtering out Profanity  ");
    draw_progress_box();
    // Copied, since the filter masks lines in place. An empty result does not stop the filter; its
    // change is then journaled without an undo part.
    const auto kept = keep_before_pass("filter", state.file_name, true);
    long masked = 0;
    std::string left;
    try {
        // The fingerprint is asked for only when a file was kept, as record_pass has no use for it
        // otherwise.
        masked = filter_line_file(state.file_name, kept && !kept->names.empty() ? &left : nullptr);
    } catch (...) {
        if (kept) records::forget_kept(*kept);
        throw;
    }
    // With one line masked the entry reads "filter: 1 line masked"; with none, record_pass writes
    // no entry and drops the copy.
    record_pass(
        kept, state.file_name,
        "filter: " + std::to_string(masked) + (masked == 1 ? " line" : " lines") + " masked",
        masked > 0, left);
    kit::print_at(21, 52, 31, 4, " DONE ");
    kit::print_at(23, 38, 15, 4, " 100 % ");
    kit::wait_key();
}

}  // namespace

void line_editor(const LineEditorSettings& settings) {
    LineEditorState state;
    // Asked for once, so the whole session stays on one file even if the function would later give
    // another name.
    state.file_name = settings.file_name();
    show_full_screen(settings);
    for (;;) {
        draw_list(settings, state);
        const kit::Key key = kit::wait_upper_key(kit::PageKeys::returned);
        // Movement is tried first; a key it takes needs just the list redrawn, not the banner.
        if (move_in_list(state.window, state.count, nine_row_list, key)) {
            continue;
        } else if (key == 'A') {
            add_line(settings, state);
            // The dialog has overwritten the lower rows, so the full screen is set up again, after
            // a cancelled entry too; the list follows at the top of the loop.
            show_full_screen(settings);
        } else if (key == 'E' || key == 13) {
            edit_line(settings, state);
            show_full_screen(settings);
        } else if (key == 'X') {
            return;
        } else if (key == 'F' && settings.filter) {
            filter_profanity(state);
            show_full_screen(settings);
        }
    }
}

void news_editor() {
    line_editor(news);
}

void wall_editor() {
    line_editor(wall);
}

void town_events_editor() {
    line_editor(town_events);
}

}  // namespace caretaker::messages
