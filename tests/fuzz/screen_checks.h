// What every screen model must hold, whatever was drawn into it.
#pragma once

#include "fuzz_check.h"
#include "kit/screen.h"

// Rows and columns count from 1, so a position of 0 fails.
inline void check_screen(const kit::Screen& s) {
    FUZZ_CHECK(s.row >= 1 && s.row <= kit::screen_rows);
    FUZZ_CHECK(s.col >= 1 && s.col <= kit::screen_cols);
    FUZZ_CHECK(s.fg >= 0 && s.fg <= 31);
    FUZZ_CHECK(s.bg >= 0 && s.bg <= 7);
    for (const kit::Cell& c : s.cells) FUZZ_CHECK(c.fg <= 31 && c.bg <= 7);
}

// Compares the pending wrap too: two screens can look alike and still put the next character in
// different places.
inline bool same_screen(const kit::Screen& a, const kit::Screen& b) {
    return a.cells == b.cells && a.row == b.row && a.col == b.col && a.fg == b.fg && a.bg == b.bg &&
           a.wrap_pending == b.wrap_pending;
}
