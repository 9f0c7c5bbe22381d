// A program run on a new pseudo-terminal of 80 x 25: write keys to it, read what it
// printed, look at the terminal's settings, close the master, signal it, wait for it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testutil {

struct PtyOptions {
    std::filesystem::path cwd;
    std::vector<std::string> argv;   // argv[0] is the program's path
    std::vector<std::string> env;    // "NAME=value", added to (or replacing in) ours
    bool stdin_closed_pipe = false;  // stdin an empty pipe whose writer is closed
    bool stderr_pipe = true;         // stderr kept apart, read with stderr_text()
    bool ignore_sighup = false;      // started as under nohup
};

class PtyProcess {
  public:
    explicit PtyProcess(const PtyOptions& options);
    ~PtyProcess();  // kills and reaps the child if it still runs
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    void write(std::string_view bytes);
    // Everything printed so far (and whatever arrives within timeout).
    const std::string& read(std::chrono::milliseconds timeout);
    // Reads until the output holds text, or the timeout passes; true when found.
    bool read_until(std::string_view text, std::chrono::milliseconds timeout);
    const std::string& output() const { return output_; }
    // From now on nothing is read from the terminal, wait() included: a caller who has
    // stopped reading.
    void stop_reading() { reading_ = false; }
    // Fills the terminal's output queue through our own handle of it until it takes no more
    // (call stop_reading() first), so that the program's next write finds no room. Returns the
    // bytes put in.
    size_t fill_output();
    // The settings of the terminal now (read through our own handle of the slave).
    termios settings() const;
    // The settings the terminal had before the program started.
    const termios& settings_before() const { return before_; }
    // A new window size; the program gets SIGWINCH.
    // The bytes written to the program that it has not read yet (its terminal's input queue).
    int unread_input() const;
    void resize(int rows, int cols);
    void close_master();
    void signal(int sig);
    // The wait status, or nothing if the program still runs after timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // What the program wrote on stderr (with stderr_pipe).
    std::string stderr_text();
    pid_t pid() const { return pid_; }

  private:
    void drain(int wait_ms);

    int master_ = -1;
    int slave_ = -1;  // kept open so the settings can be read after the program ends
    int stderr_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    bool reading_ = true;
    termios before_{};
    std::string output_;
    std::string errors_;
};

// The fields of two settings that a program may change, compared.
bool same_settings(const termios& a, const termios& b);

}  // namespace testutil
