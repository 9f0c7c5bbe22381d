#include "files/debug_log.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "files/file.h"
#include "files/printable.h"

namespace files::debug_log {

namespace {

// Set once by start(); none when no log is asked for or it could not be opened.
std::optional<File> log;
std::string prefix;  // " PROGRAM PID "

// Local time to the millisecond, with the offset from UTC.
std::string now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char date[32];
    char zone[8];
    if (strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local) == 0 ||
        strftime(zone, sizeof zone, "%z", &local) != 5)
        return "?";
    char millis[24];
    std::snprintf(millis, sizeof millis, ".%03ld", ts.tv_nsec / 1'000'000);
    return std::string(date) + millis + std::string(zone, 3) + ":" + (zone + 3);
}

}  // namespace

std::string start(std::string_view program) {
    const char* name = getenv("ORVANE_DEBUG_LOG");
    if (!name || !*name) return "";
    try {
        log = File::open(name, O_WRONLY | O_APPEND | O_CREAT);
    } catch (const FileError& e) {
        return std::string("ORVANE_DEBUG_LOG: ") + e.what() + "; running without a debug log";
    }
    prefix = " " + std::string(program) + " " + std::to_string(getpid()) + " ";
    return "";
}

bool enabled() {
    return log.has_value();
}

void event(std::string_view kind, std::string_view detail) noexcept {
    if (!log) return;
    const int saved_errno = errno;
    try {
        std::string line = now();
        line += prefix;
        line += kind;
        line += ' ';
        line += printable(detail);
        line += '\n';
        log->write(line);
    } catch (...) {
        // The log is only a help: a full disk or a log gone leaves the program as it was.
    }
    errno = saved_errno;
}

}  // namespace files::debug_log
