// Counts the writes to one file of a directory (through inotify), so a test can tell that a
// program wrote a file once and not twice.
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

    // The files closed after writing so far: one for each time a program opened the file,
    // wrote it and closed it.
    int count();

  private:
    int fd_ = -1;
    std::string name_;
    int count_ = 0;
};

}  // namespace testutil
