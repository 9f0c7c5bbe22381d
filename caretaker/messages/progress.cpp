/*
 * Turns a record position into whole bar cells and a whole percentage, and redraws the bar only
 * when one of them changes.
 */
#include "caretaker/messages/progress.h"

#include <algorithm>
#include <string>

#include "caretaker/messages/line_rules.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "kit/printed_number.h"

namespace caretaker::messages {

int bar_cells(double progress) {
    return static_cast<int>(progress);
}

int bar_percent(double progress) {
    // The factor is about 100/76, and the cut drops the fraction: a progress of 76 gives 99, not
    // 100.
    return static_cast<int>(progress * 1.315789);
}

double filter_progress(long k, long n) {
    return std::min<double>(bar_length, bar_length * static_cast<double>(k + 1) / n);
}

double pack_progress(long i, long n) {
    // The pass over the records fills only about half the bar: record 100 of 100 gives 102/200 of
    // it.
    return std::min<double>(bar_length, bar_length * static_cast<double>(i + 2) / (2.0 * n));
}

void draw_progress_box() {
    const std::string line(bar_length, '\xC4');
    kit::print_at(22, 1, 15, 0, " \xDA" + line + "\xBF");
    kit::print_at(23, 1, 15, 0, " \xB3" + std::string(bar_length, ' ') + "\xB3");
    kit::print_at(24, 1, 15, 0, " \xC0" + line + "\xD9");
}

void ProgressBar::show(double progress) {
    const int cells = bar_cells(progress), percent = bar_percent(progress);
    if (cells != cells_ || percent != percent_) {
        cells_ = cells;
        percent_ = percent;
        kit::print_at(23, 3, 15, 4, std::string(static_cast<std::size_t>(cells), ' '));
        kit::print_at(23, 38, 15, 4, kit::printed_number(percent) + "%");
        // Unchanged values still reach this call once in every 4096 such calls.
        kit::show_progress();
    } else if (++calls_ % 4096 == 0) {
        kit::show_progress();
    }
}

}  // namespace caretaker::messages
