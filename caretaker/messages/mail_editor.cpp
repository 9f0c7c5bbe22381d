#include "caretaker/messages/mail_editor.h"

#include <algorithm>
#include <string>

#include "caretaker/journal/journal.h"
#include "caretaker/journal/whole_files.h"
#include "caretaker/messages/draw.h"
#include "caretaker/messages/line_rules.h"
#include "caretaker/messages/progress.h"
#include "caretaker/widgets/footer.h"
#include "caretaker/widgets/list_window.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "kit/printed_number.h"
#include "records/field.h"
#include "records/mail.h"
#include "records/record_file.h"
#include "records/rewrite.h"

namespace caretaker::messages {

namespace {

using records::Mail;

constexpr const char* mail_file = "mail.dat";
constexpr const char* scratch_file = "tmail.tmp";

struct MailEditorState {
    long count = 0;  // messages found by the last redraw: shown, and every bound of the highlight
    ListWindow window;
    long selected = 0;  // the message on the highlighted row at the last redraw
};

long message_count() {
    return records::RecordFile(mail_file, Mail::size, records::Access::read_only).count();
}

// Markup printed on the row's background: highlighted on blue, coloured on black.
void print_on(int bg, const std::string& text) {
    bg == 1 ? kit::print_highlighted(text) : kit::print_coloured(text);
}

// Blanks in fg on bg from the cursor up to column `col`, while the cursor is on `row`: the
// fields after a name stay in their columns however many colour codes the name holds (the
// codes take no column).
void blanks_to(int row, int col, int fg, int bg) {
    kit::set_colours(kit::screen, fg, bg);
    while (kit::screen.row == row && kit::screen.col < col && !kit::screen.wrap_pending)
        kit::print_text(" ");
}

void draw_message_row(int k, long number, const Mail& m, int bg) {
    using namespace kit;
    const int row = 9 + k;
    print_at(row, 3, 11, bg, " ");
    print_on(bg, "~2To\xAF  ^0");
    print_on(bg, m.to);
    blanks_to(row, 38, 9, bg);  // From» at column 38
    print_on(bg, "~2From\xAF  ^0");
    print_on(bg, m.from);
    blanks_to(row, 70, 13, bg);  // " #" at column 70
    print_text(" #");
    set_colours(screen, 15, bg);
    print_text(kit::printed_number(number));
    pad_line(9 + k, 78);
}

void draw_help_lines() {
    draw_highlight_help();
    draw_enter_key_line(
        "                  >>>ENTER     to Read  (P)ack Mail   (X) Main Menu         ");
}

// The list; false when there is no mail (after "No Mail to Edit" and a key).
bool draw_list(MailEditorState& state) {
    using namespace kit;
    ListWindow& w = state.window;
    records::RecordFile file(mail_file, Mail::size, records::Access::read_only);
    state.count = file.count();
    keep_window_on_records(w, state.count);
    draw_list_frame();
    draw_help_lines();
    if (state.count == 0) {
        file.close();
        std::string row(80, ' ');
        row.replace(30, 15, "No Mail to Edit");
        kit::print_at(23, 1, 10, 4, row);
        wait_key();
        return false;
    }
    kit::print_at(23, 33, 31, 1, kit::printed_number(state.count) + "Messages ");
    state.selected = highlighted_record(w, state.count);
    for_each_shown(w, state.count, [&](int row, long n, bool highlighted) {
        draw_message_row(row, n, Mail::decode(file.read(n)), highlighted ? 1 : 0);
    });
    file.close();
    return true;
}

void read_message(MailEditorState& state) {
    using namespace kit;
    state.window.row = 1;
    const Mail m =
        Mail::decode(records::RecordFile(mail_file, Mail::size, records::Access::read_only)
                         .read(state.selected));
    kit::blank_rows(20, 24, 80, 2, 0);
    kit::print_at(21, 1, 10, 0, "          >>>ENTER     when finished reading this message");
    kit::print_at(21, 7, 10, 5, "    >>>ENTER    ");
    kit::print_at(10, 3, 9, 0, "  TO    :");
    print_coloured(m.to);
    pad_line(10, 78);
    kit::print_at(11, 3, 9, 0, "  FROM  :");
    print_coloured(m.from);
    pad_line(11, 78);
    kit::print_at(12, 3, 2, 0, std::string(76, '\xCD'));
    for (int i = 0; i < 6; ++i) {
        move_to(screen, 13 + i, 3);
        set_colours(screen, 7, 0);
        print_coloured(m.lines[static_cast<std::size_t>(i)]);
        pad_line(13 + i, 78);
    }
    move_to(screen, 24, 24);
    set_colours(screen, 9, 0);
    wait_key();
    kit::blank_rows(20, 24, 80, 2, 0);
}

// Through the records layer's crash-safe rewrite: the bar follows the one pass over the old
// file, and is full once the new file has taken the old one's place.
void pack_mail() {
    kit::blank_rows(20, 24, 80, 2, 0);
    kit::print_at(21, 31, 10, 1, " Packing Mail ");
    draw_progress_box();
    const long n = std::max(1L, message_count());
    ProgressBar bar;
    long i = 0;
    // The old file is kept under the pack's own lock, as it is when the pack starts.
    std::optional<records::Kept> kept;
    std::optional<files::FileError> not_kept;
    long left = 0;
    // What the pack leaves, fingerprinted under its lock before the new file is in place: a
    // message appended after that is a change since, which an undo must not drop.
    std::string fingerprint;
    try {
        left = *records::rewrite_records_if(
            mail_file, scratch_file, Mail::size,
            [&](std::string_view m) {
                bar.show(pack_progress(++i, n));
                return !records::is_blank(m.substr(Mail::to_offset, Mail::name_width));
            },
            [&](files::File& replacement) {
                if (kept && !kept->names.empty()) fingerprint = records::fingerprint(replacement);
                return true;
            },
            [&](files::File& original, int dir, const std::string& base) {
                kept = keep_open_before_pass("pack", original, dir, base, not_kept);
            });
        if (not_kept) journal_failed(*not_kept);
    } catch (...) {
        if (kept) records::forget_kept(*kept);
        throw;
    }
    record_pass(
        kept, mail_file,
        "pack: " + std::to_string(i - left) + " of " + std::to_string(i) + " messages dropped",
        left != i, fingerprint);
    bar.show(bar_length);
    kit::print_at(23, 38, 15, 4, " 100 %");
    kit::print_at(21, 46, 31, 4, " DONE ");
    kit::wait_key();
    kit::blank_rows(20, 24, 80, 2, 0);
    // The next redraw takes the packed file's count and keeps the window and the highlight
    // on its messages.
}

}  // namespace

void mail_editor() {
    MailEditorState state;
    kit::screen_title = "    MAIL  EDITOR/MAINTENANCE    ";
    kit::show_banner();
    for (;;) {
        if (!draw_list(state)) return;
        const kit::Key key = kit::wait_upper_key(kit::PageKeys::returned);
        if (move_in_list(state.window, state.count, wrapping_list, key)) {
            continue;
        } else if (key == 13 || key == 'R') {
            read_message(state);
        } else if (key == 'X') {
            return;
        } else if (key == 'P') {
            pack_mail();
        }
    }
}

}  // namespace caretaker::messages
