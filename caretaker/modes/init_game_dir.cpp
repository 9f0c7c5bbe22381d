/*
 * Fills the current directory with the regular files of a source folder, leaving names already
 * taken alone. init_game_dir walks the folder and hands each missing file to copy_into_place,
 * which syncs a scratch copy before linking it to the real name. A failed system call ends the run
 * with files::FileError; files linked by then stay, and a second run reports them as kept.
 */
#include "caretaker/modes/init_game_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "files/file.h"
#include "files/file_names.h"

namespace caretaker {

namespace {

constexpr std::size_t block_size = 1 << 16;

bool is_regular_file(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one, and a dangling link
    // throws.
    if (stat(path.c_str(), &st) != 0) throw files::FileError(path, errno);
    return S_ISREG(st.st_mode);
}

void remove_if_there(const std::string& name) {
    if (unlink(name.c_str()) != 0 && errno != ENOENT) throw files::FileError(name, errno);
}

// Copies `source` to `scratch` (a new file of our own) and flushes it to disk.
void copy_to_scratch(const std::string& source, const std::string& scratch) {
    files::File in = files::File::open(source, O_RDONLY);
    // A leftover scratch file would make the O_EXCL open below fail.
    remove_if_there(scratch);
    files::File out = files::File::open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0644);
    std::string block(block_size, '\0');
    while (std::size_t n = in.read(block.data(), block.size()))
        out.write(std::string_view(block.data(), n));
    out.sync();
    out.close();
}

// Copies `source` to `name` through a scratch file, unless a file of that name appeared
// meanwhile: link() never replaces an existing entry. Returns whether it copied; no scratch
// file is left, whatever happens.
bool copy_into_place(const std::string& source, const std::string& name) {
    const std::string scratch = name + ".part";
    bool linked = false;
    int error = 0;
    try {
        copy_to_scratch(source, scratch);
        linked = link(scratch.c_str(), name.c_str()) == 0;
        // Saved at once, as the unlink below may overwrite errno; it has meaning only when linked
        // is false.
        error = errno;
    } catch (...) {
        unlink(scratch.c_str());
        throw;
    }
    // After a successful link both names share one inode, so this drops the scratch name and keeps
    // the data.
    remove_if_there(scratch);
    if (!linked && error != EEXIST) throw files::FileError(name, error);
    return linked;
}

void flush_current_directory() {
    files::File dir = files::File::open(".", O_RDONLY | O_DIRECTORY);
    dir.sync();
    dir.close();
}

}  // namespace

std::string installation_folder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw files::FileError("/proc/self/exe", error.value());
    // For example, /opt/x/bin/caretaker gives /opt/x/share/orvane.
    return (program.parent_path().parent_path() / "share" / "orvane").string();
}

void init_game_dir(const std::string& from, const std::function<void(const std::string&)>& report) {
    bool copied_any = false;
    for (const std::string& entry : files::directory_entries(from)) {
        const std::string source = from + "/" + entry;
        if (!is_regular_file(source)) continue;
        const std::string name = files::lower_case(entry);
        // If the source holds both A.DAT and a.dat, the second finds the first's copy and is
        // reported as kept.
        const bool copied = files::all_spellings(name).empty() && copy_into_place(source, name);
        copied_any = copied_any || copied;
        report(copied ? "copied " + name : "kept " + name + ": already here");
    }
    // Syncing a file does not secure its directory entry; one directory sync here covers all the
    // new links.
    if (copied_any) flush_current_directory();
}

}  // namespace caretaker
