// The progress bar of the profanity filter and the mail pack: a single-line box on rows 22
// to 24 (columns 2 to 79), the bar of blank cells in 15 on 4 from column 3 of row 23 (76 at
// most), and over it at column 38 the percentage, the bar's length times 1.315789.
#pragma once

namespace caretaker::messages {

constexpr int bar_length = 76;

// The whole cells and the percentage shown for a progress of 0 to 76.
int bar_cells(double progress);
int bar_percent(double progress);

// The progress of the filter after line k of n: one step (76 / n) ahead, at most 76.
double filter_progress(long k, long n);
// The progress of the mail pack after message i of n: one step, and half a step for each.
double pack_progress(long i, long n);

void draw_progress_box();

// Draws the bar and percentage for each progress given, and lets the terminal show them at
// its bounded rate. Only what changed is drawn again, so a pass over a million lines costs
// little.
class ProgressBar {
  public:
    void show(double progress);

  private:
    int cells_ = -1;
    int percent_ = -1;
    unsigned calls_ = 0;
};

}  // namespace caretaker::messages
