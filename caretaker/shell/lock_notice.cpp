#include "caretaker/shell/lock_notice.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "files/lock_wait.h"
#include "kit/console.h"
#include "kit/print_at.h"

namespace caretaker {

namespace {

using namespace std::chrono_literals;

constexpr int notice_row = 23;
constexpr int notice_col = 3;
// A wait shorter than this is not worth a word.
constexpr auto quiet_wait = 1s;

kit::Terminal* shown_on = nullptr;

// The screen as it was under the notice: row 23 and where drawing stood.
struct Under {
    bool shown = false;
    std::array<kit::Cell, kit::screen_cols> row{};
    kit::Screen drawing;  // only its cursor, wrap and colours are put back
};
Under under;

void show_notice(const std::string& name) {
    for (int col = 1; col <= kit::screen_cols; ++col)
        under.row[col - 1] = kit::screen.cell(notice_row, col);
    under.drawing.row = kit::screen.row;
    under.drawing.col = kit::screen.col;
    under.drawing.wrap_pending = kit::screen.wrap_pending;
    under.drawing.fg = kit::screen.fg;
    under.drawing.bg = kit::screen.bg;
    under.shown = true;
    // Held to the row: a long name must not run onto the next one.
    const std::string text = " Waiting for " + name + ": another program is using it ";
    kit::print_at(notice_row, notice_col, 15, 4,
                  std::string_view(text).substr(0, kit::screen_cols - notice_col + 1));
    shown_on->present();
}

void take_notice_away() {
    for (int col = 1; col <= kit::screen_cols; ++col)
        kit::screen.cell(notice_row, col) = under.row[col - 1];
    kit::screen.row = under.drawing.row;
    kit::screen.col = under.drawing.col;
    kit::screen.wrap_pending = under.drawing.wrap_pending;
    kit::screen.fg = under.drawing.fg;
    kit::screen.bg = under.drawing.bg;
    under.shown = false;
    shown_on->present();
}

void on_lock_wait(const std::string& name, std::chrono::steady_clock::duration waited,
                  files::LockWait state) {
    if (!shown_on) return;
    if (state == files::LockWait::waiting && !under.shown && waited >= quiet_wait)
        show_notice(name);
    else if (state == files::LockWait::over && under.shown)
        take_notice_away();
}

}  // namespace

void show_lock_waits(kit::Terminal& terminal) {
    shown_on = &terminal;
    files::lock_wait_hook = on_lock_wait;
}

}  // namespace caretaker
