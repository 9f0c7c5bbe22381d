/*
 * Keeps a non-blocking inotify watch on a directory and tallies finished writes to one name in it.
 * Events wait in the kernel until count() drains them; the tally and the modified flag outlive
 * each call, so a write may begin before one call and close before the next.
 */
#include "util/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) {
                if (event->mask & IN_MODIFY) modified_ = true;
                // Two modifications and a close count once; a close with no modification before it
                // counts nothing.
                if ((event->mask & IN_CLOSE_WRITE) && modified_) ++count_;
                if (event->mask & IN_MOVED_TO) ++count_;
                if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) modified_ = false;
            }
            // Events vary in length: a fixed header, then len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return count_;
}

}  // namespace testutil
