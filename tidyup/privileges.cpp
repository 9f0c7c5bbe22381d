// tidyup from root's cron or the shipped service: the game directory belongs to the board's
// user, who may have planted links in it. Run as that user, every file tidyup opens, deletes
// or creates is one the board's user could touch anyway, and new files get the right owner.
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "files/file.h"
#include "tidyup/tidyup.h"

namespace tidyup {

namespace {

[[noreturn]] void cannot_become(const std::string& dir, const std::string& what, int error) {
    throw std::runtime_error(dir + ": cannot run as the owner of the game directory (" + what +
                             "): " + strerror(error));
}

}  // namespace

void become_directory_owner(const files::File& game_dir) {
    if (geteuid() != 0) return;
    struct stat dir;
    const auto cannot = [&](const std::string& what, int error) {
        cannot_become(game_dir.name(), what, error);
    };
    if (fstat(game_dir.fd(), &dir) != 0) cannot("stat", errno);
    if (dir.st_uid == 0) return;
    const uid_t uid = dir.st_uid;
    gid_t gid = dir.st_gid;
    errno = 0;
    const passwd* user = getpwuid(uid);
    if (user) {
        gid = user->pw_gid;
        if (initgroups(user->pw_name, gid) != 0) cannot("initgroups", errno);
    } else if (setgroups(1, &gid) != 0) {
        // A user without a name: the directory's group alone.
        cannot("setgroups", errno);
    }
    if (setgid(gid) != 0) cannot("setgid", errno);
    if (setuid(uid) != 0) cannot("setuid", errno);
    // Root's rights must be gone for good.
    if (setuid(0) == 0 || geteuid() != uid) cannot("setuid", EPERM);
}

}  // namespace tidyup
