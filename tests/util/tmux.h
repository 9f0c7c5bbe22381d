// Runs a program in a real terminal emulator (a detached tmux session of 80 x 25 on a
// private server) so a test can type keys and read the screen a person would see.
// Rows and columns count from 1; colours are the 16 console colours, 16..31 blinking.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/temp_dir.h"

namespace testutil {

using namespace std::chrono_literals;

// One cell of the pane: its glyph as UTF-8, foreground 0..31 and background 0..7.
struct PaneCell {
    std::string ch = " ";
    int fg = 7;
    int bg = 0;
};

// The pane as captured with colours.
struct PaneCapture {
    std::vector<std::vector<PaneCell>> cells;  // 25 rows of 80 cells (blank past a smaller pane)

    const PaneCell& cell(int row, int col) const { return cells.at(row - 1).at(col - 1); }
    // The glyphs of `width` cells from (row, col), as UTF-8.
    std::string text(int row, int col, int width) const;
    std::string row_text(int row) const { return text(row, 1, 80); }
};

// Parses `capture-pane -p -e` output: SGR state carries across lines, bold or 90..97 on
// a colour 0..7 gives 8..15, blink adds 16, default colours are 7 on 0.
PaneCapture parse_capture(const std::string& escaped);

// True when a tmux binary can be run.
bool tmux_available();

// A window size in cells.
struct PaneSize {
    int columns = 80;
    int rows = 25;
};

class TmuxSession {
  public:
    // Starts argv[0] with its arguments in `dir`, with `env` (NAME=value) added to the
    // environment, in a window of `size`. Throws std::runtime_error when tmux cannot start it.
    TmuxSession(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const std::vector<std::string>& env = {}, PaneSize size = {});
    ~TmuxSession();  // kills the private server and whatever still runs in it
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    void send_text(const std::string& text);  // typed literally
    void send_key(const std::string& name);   // a tmux key name: Enter, Up, Down, Escape...
    void resize(PaneSize size);               // the program gets SIGWINCH

    std::string screen_text();  // 25 lines joined by '\n'
    std::string pane_title();   // the title the program's output has set, if any
    PaneCapture capture();

    // Poll the screen until it satisfies `ready` or `timeout` passes; true when it did.
    bool wait_until(const std::function<bool(const PaneCapture&)>& ready,
                    std::chrono::milliseconds timeout = 5s);
    bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = 5s);

    bool ended();  // the program has exited (the pane is dead)
    bool wait_for_end(std::chrono::milliseconds timeout = 5s);
    // The exit status once the program has ended (128 + signal number after a signal).
    std::optional<int> exit_status();

  private:
    std::string tmux(std::vector<std::string> args, bool check = true);

    std::string socket_;
    TempDir scratch_;  // holds the exit status file, outside the program's directory
};

// A session of the built caretaker in `dir`, writing UTF-8 as a person's terminal gets it.
std::vector<std::string> utf8_terminal_env();

}  // namespace testutil
