// The scratch file of a whole-file rewrite (temp.dat, tmail.tmp, sysop.tmp, ...): a new,
// empty file of our own under the scratch name, write-locked (File::lock) from before any
// other process can see it under that name until it has been renamed over the original or
// removed. Several programs may rewrite different files through the same scratch name, so a
// file found at the name is a leftover of an interrupted run only when no one holds its lock:
// one that is held is waited for, one that is free is removed. A live scratch file only ever
// has one link, so a file at the name with more links (or the original itself, linked there)
// is no one's scratch file and is removed at once, without waiting. Where no file can be made
// without a name, the file is first made under NAME.PID; such a file left by a process that is
// gone, and that no one holds, is removed too.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

#include "files/file.h"

namespace records {

class ScratchFile {
  public:
    // Makes the scratch file `name` (in lower case) in the directory `dir` (AT_FDCWD or an
    // open directory, shown in messages as `dir_path`), after every leftover spelling of it has
    // gone. `original`, when given, is the status of the file to be replaced. `prepare` is
    // called on the new file before it gets its name (to give it the original's owner and
    // permissions, so that whoever may write the original may open it to wait).
    ScratchFile(int dir, const std::string& dir_path, const std::string& name,
                const struct stat* original, const std::function<void(files::File&)>& prepare);
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    // Not renamed into place: the name is removed while the lock still holds it.
    ~ScratchFile();

    files::File& file() { return file_; }
    // Closes the file and reports a failure; the lock is kept until the rename.
    void close();
    // Renames the scratch file over `target` (in the same directory) and then lets it go;
    // a failure is reported under `shown_target`.
    void rename_over(const std::string& target, const std::string& shown_target);

  private:
    int dir_;
    std::string name_;    // the scratch name in the directory
    files::File file_;    // the file while it is written
    int holder_ = -1;     // a second descriptor of the same open file: keeps the lock
    bool named_ = false;  // under name_ and still ours
};

}  // namespace records
