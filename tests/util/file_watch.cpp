/*
 * Learns of file changes from inotify watches placed on the directory rather than the file, so a
 * file that does not exist yet or is replaced by a rename is still noticed. FileWrites keeps one
 * non-blocking watch for its lifetime, and count() drains the events queued since the last call
 * into a running total. file_comes_to_hold opens a blocking watch of its own for each call and
 * takes events just as a cue to read the file again.
 */
#include "util/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testutil {

FileWrites::FileWrites(const std::filesystem::path& dir, std::string name)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    if (fd_ < 0 ||
        inotify_add_watch(fd_, dir.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
        throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
}

FileWrites::~FileWrites() {
    if (fd_ >= 0) close(fd_);
}

int FileWrites::count() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        // With IN_NONBLOCK an empty queue makes read return -1, which ends the drain instead of
        // waiting.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) {
                if (event->mask & IN_MODIFY) modified_ = true;
                // Two writes and one close count 1, since modified_ stays set until the close.
                if ((event->mask & IN_CLOSE_WRITE) && modified_) ++count_;
                if (event->mask & IN_MOVED_TO) ++count_;
                if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) modified_ = false;
            }
            // Events vary in size: len covers the name and its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return count_;
}

namespace {

bool holds(const std::filesystem::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in && bytes.str().find(text) != std::string::npos;
}

}  // namespace

bool file_comes_to_hold(const std::filesystem::path& path, const std::string& text,
                        double seconds) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) throw std::runtime_error(std::string("inotify: ") + strerror(errno));
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
    if (inotify_add_watch(watch, dir.c_str(),
                          IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO) < 0) {
        close(watch);
        throw std::runtime_error(dir + ": " + strerror(errno));
    }
    // The watch already stands before this first look, so a change just after it queues an event
    // and poll returns at once.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool found = holds(path, text);
    while (!found) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd changed{watch, POLLIN, 0};
        if (poll(&changed, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            (void)!read(watch, events, sizeof events);
        }
        found = holds(path, text);
    }
    close(watch);
    return found;
}

}  // namespace testutil
