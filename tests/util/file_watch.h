// Counts the writes to one file of a directory (through inotify), so a test can tell that a
// program wrote a file once and not twice: a file written in place and closed, or a new file
// renamed to its name (a rewrite through a scratch file).
#pragma once

#include <filesystem>
#include <string>

namespace testutil {

class FileWrites {
  public:
    // Starts watching `dir` for writes to the file `name` in it.
    FileWrites(const std::filesystem::path& dir, std::string name);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // The writes so far: one for each time a program wrote the file and closed it (an open
    // for writing that wrote nothing, such as a rewrite's lock on the old file, is none), and
    // one for each file renamed to its name.
    int count();

  private:
    int fd_ = -1;
    std::string name_;
    int count_ = 0;
    bool modified_ = false;  // written since the last close
};

// Whether the file `path` comes to hold `text` within `seconds`: looked at again each time its
// directory tells (through inotify) of a change, never on a timer.
bool file_comes_to_hold(const std::filesystem::path& path, const std::string& text, double seconds);

}  // namespace testutil
