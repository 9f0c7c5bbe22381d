#include "files/file_links.h"

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <deque>
#include <utility>
#include <vector>

#include "files/interrupted.h"
#include "files/testing/seams.h"

namespace files {

namespace {

constexpr int most_links = 40;  // as the kernel allows, before ELOOP

// The parts of `path` in order, "." and empty ones left out.
void push_front_parts(std::deque<std::string>& rest, const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start && path.compare(start, end - start, ".") != 0)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string joined(const std::string& dir, const std::string& part) {
    if (dir == ".") return part;
    return dir.ends_with('/') ? dir + part : dir + "/" + part;
}

int open_path(int dir, const char* part) {
    return retry_interrupted(
        [&] { return system_calls.open(dir, part, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0); });
}

// The end of the walk at `part` of the directory reached: what is there, or nothing.
void end_at(Resolved& r, const std::string& part, const struct stat* there) {
    r.base = part;
    r.found = there != nullptr;
    if (there) r.status = *there;
}

// The walk goes on in the directory `fd` (O_PATH), whose path for messages is `path`.
void move_to(Resolved& r, int fd, std::string path, const std::string& shown) {
    r.held = File::adopt(fd, shown, O_RDONLY);
    r.dir_path = std::move(path);
}

void move_to_root(Resolved& r, const std::string& shown) {
    const int fd = open_path(AT_FDCWD, "/");
    if (fd < 0) throw FileError(shown, errno);
    move_to(r, fd, "/", shown);
}

// What the link open at `fd` names, read through that descriptor; the descriptor is closed.
std::string read_link(int fd, const std::string& shown) {
    char target[PATH_MAX];
    const ssize_t n = readlinkat(fd, "", target, sizeof target);
    const int error = errno;
    system_calls.close(fd);
    if (n < 0) throw FileError(shown, error);
    if (static_cast<std::size_t>(n) >= sizeof target) throw FileError(shown, ENAMETOOLONG);
    if (n == 0) throw FileError(shown, ENOENT);
    return std::string(target, static_cast<std::size_t>(n));
}

// The rule: every link on the way owned by root, by us, or by the owner of the file reached
// (of the directory it would be made in, when it is missing).
void judge_links(const Resolved& r, const std::vector<uid_t>& link_owners,
                 const std::string& shown) {
    uid_t reached_owner = r.status.st_uid;
    if (!r.found) {
        struct stat dir;
        if (fstatat(r.dir(), "", &dir, AT_EMPTY_PATH) != 0) throw FileError(shown, errno);
        reached_owner = dir.st_uid;
    }
    const uid_t me = geteuid();
    for (uid_t owner : link_owners)
        if (owner != 0 && owner != me && owner != reached_owner)
            throw FileError(shown, "refused: a link owned by another user");
}

}  // namespace

Resolved resolve(int start, const std::string& name, const std::string& shown) {
    Resolved r;
    r.start = start;
    r.dir_path = ".";
    std::deque<std::string> rest;
    push_front_parts(rest, name);
    if (!name.empty() && name[0] == '/') move_to_root(r, shown);
    if (rest.empty()) rest.push_back(".");
    std::vector<uid_t> link_owners;
    r.base = ".";
    while (!rest.empty()) {
        const std::string part = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        struct stat st;
        if (last) {
            // The last part is only looked at: the open that follows takes it.
            if (fstatat(r.dir(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) throw FileError(shown, errno);
                end_at(r, part, nullptr);
                break;
            }
            if (!S_ISLNK(st.st_mode)) {
                end_at(r, part, &st);
                break;
            }
        }
        const int fd = open_path(r.dir(), part.c_str());
        if (fd < 0) {
            if (last && errno == ENOENT) {  // removed since the look
                end_at(r, part, nullptr);
                break;
            }
            throw FileError(shown, errno);
        }
        if (system_calls.fstat(fd, &st) != 0) {
            const int error = errno;
            system_calls.close(fd);
            throw FileError(shown, error);
        }
        if (S_ISDIR(st.st_mode) && !last) {
            move_to(r, fd, joined(r.dir_path, part), shown);
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            system_calls.close(fd);
            if (!last) throw FileError(shown, ENOTDIR);
            // A link when looked at, not when opened: look again.
            rest.push_front(part);
            continue;
        }
        // A link: its owner from its own descriptor, what it names read through that same
        // descriptor, and the walk goes on from the directory that holds it.
        link_owners.push_back(st.st_uid);
        const std::string to = read_link(fd, shown);
        if (link_owners.size() > most_links) throw FileError(shown, ELOOP);
        if (last) r.linked_end = true;
        push_front_parts(rest, to);
        if (to[0] == '/') move_to_root(r, shown);
        if (rest.empty()) {
            // A link to a directory itself ("/", "."): the file reached is that directory.
            rest.push_back(".");
        }
    }
    if (!link_owners.empty() && (r.found || !r.linked_end)) judge_links(r, link_owners, shown);
    return r;
}

}  // namespace files
