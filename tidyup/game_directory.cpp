// Where tidyup runs: the game directory, opened under the link rule, and the check that it is
// one, so that a run in the wrong directory deletes nothing.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/file_error.h"
#include "files/file_names.h"
#include "files/same_file.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace tidyup {

namespace {

const char cannot_check[] = "cannot check how the current directory was reached; run tidyup DIR";

// Root stays root in a directory of root's: the current directory must not have been reached
// through a link another user planted (cd and WorkingDirectory= follow links). The way there
// is the shell's record of it, PWD, when PWD names this very directory.
void check_way_here(const files::File& here) {
    const char* pwd = getenv("PWD");
    if (!pwd || pwd[0] != '/') throw std::runtime_error(cannot_check);
    // A PWD that leads nowhere, or elsewhere, tells nothing of the way here; a failure to
    // look is told as one.
    const auto leads_nowhere = [](int error) {
        return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES ||
               error == ENAMETOOLONG;
    };
    struct stat there;
    if (stat(pwd, &there) != 0) {
        if (leads_nowhere(errno)) throw std::runtime_error(cannot_check);
        throw files::FileError(pwd, errno);
    }
    if (!files::same_file(there, here.status())) throw std::runtime_error(cannot_check);
    files::File named;
    try {
        named = files::File::open(pwd, O_RDONLY | O_DIRECTORY);
    } catch (const files::FileError& e) {
        // A refusal of the link rule is told of the current directory, the one given.
        if (e.error() == 0) throw e.renamed(here.name());
        if (leads_nowhere(e.error())) throw std::runtime_error(cannot_check);
        throw;
    }
    if (!files::same_file(named.status(), here.status())) throw std::runtime_error(cannot_check);
}

}  // namespace

files::File open_game_directory(const std::optional<std::string>& dir) {
    if (dir) return files::File::open(*dir, O_RDONLY | O_DIRECTORY);
    files::File here = files::File::open(".", O_RDONLY | O_DIRECTORY);
    if (geteuid() == 0 && here.status().st_uid == 0) check_way_here(here);
    return here;
}

bool is_game_directory(const std::vector<std::string>& entries) {
    static const std::vector<std::string> used = {
        "player.dat", "sysbunch.dat", "monster.dat", "emonster.dat", "rn.dat",
        "wall.dat",   "mail.dat",     "igmdata.dat", "dundata.dat",  "sysop.dat",
        "menu1.ans",  "banner.ans",   "ca.ans",      "d01.map",      "d02.map",
        "d03.map",    "d04.map",      "d05.map",     "d06.map",      "d07.map"};
    bool only_news_and_mail = true;
    for (const std::string& entry : entries) {
        const std::string name = files::lower_case(entry);
        for (const std::string& u : used)
            if (name == u) return true;
        bool day_file = false;
        for (int day = 1; day <= 31 && !day_file; ++day)
            day_file = name == records::day_file_name(day);
        if (!day_file && name != "tmail.tmp") only_news_and_mail = false;
    }
    return only_news_and_mail;
}

void check_game_directory(const std::string& shown) {
    std::vector<std::string> entries;
    try {
        entries = files::directory_entries();
    } catch (const files::FileError& e) {
        throw e.renamed(shown);
    }
    if (!is_game_directory(entries))
        throw files::FileError(shown, "not a game directory; nothing was done");
}

}  // namespace tidyup
