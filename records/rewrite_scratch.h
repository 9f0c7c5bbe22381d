// The scratch file of a whole-file rewrite: a new file of our own under the scratch name,
// write-locked from before anyone can see it there until it is renamed or removed. A file
// found at the name is waited for while held and removed as a leftover once free (the README's
// "Whole-file rewrites" tells the cases).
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
