/*
 * Decides whether the symbolic links on a path may be followed. The path is walked part by part,
 * each link replaced by its target and its owner noted; then each link must belong to root, the
 * effective user or the owner of the file reached. The status returned lets File's opening code
 * check that it opened that same file. No value means there was no link or the way could not be
 * walked, which the open then reports.
 */
#include "files/file_links.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <deque>
#include <utility>
#include <vector>

#include "files/file.h"

namespace files {

namespace {

constexpr int most_links = 40;  // as the kernel allows, before ELOOP

std::deque<std::string> components(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<struct stat> check_links(int dir, const std::string& name, const std::string& shown) {
    std::deque<std::string> rest = components(name);
    // The way walked so far, with every link on it replaced by what it names.
    std::string walked = !name.empty() && name[0] == '/' ? "/" : "";
    std::vector<uid_t> link_owners;
    while (!rest.empty()) {
        const std::string part = rest.front();
        rest.pop_front();
        std::string candidate = walked;
        candidate += part;
        struct stat st;
        if (fstatat(dir, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        if (!S_ISLNK(st.st_mode)) {
            walked = std::move(candidate);
            walked += '/';
            continue;
        }
        if (link_owners.size() >= most_links) return std::nullopt;
        link_owners.push_back(st.st_uid);
        char target[PATH_MAX];
        const ssize_t n = readlinkat(dir, candidate.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return std::nullopt;
        const std::string to(target, static_cast<std::size_t>(n));
        std::deque<std::string> more = components(to);
        // With "a" a link to "c/d", the path "a/b" goes on as c, d, b. A relative target continues
        // from the directory holding the link, as walked has not moved.
        rest.insert(rest.begin(), more.begin(), more.end());
        if (to[0] == '/') walked = "/";
    }
    if (link_owners.empty()) return std::nullopt;
    struct stat reached;
    std::string end = walked;
    // The trailing slash must go, or a regular file at the end would fail as not a directory.
    if (end.size() > 1) end.pop_back();
    if (end.empty()) end = ".";
    if (fstatat(dir, end.c_str(), &reached, 0) != 0) return std::nullopt;
    const uid_t me = geteuid();
    for (uid_t owner : link_owners)
        if (owner != 0 && owner != me && owner != reached.st_uid)
            throw FileError(shown, "refused: a link owned by another user");
    return reached;
}

}  // namespace files
