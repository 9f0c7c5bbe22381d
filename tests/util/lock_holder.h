// Another program's lock, held by the test itself: an open-file-description lock on the whole
// file, taken at once (or the constructor fails the test) and held until release() or the end.
// A program under test that locks the file meets it as it meets any other holder.
#pragma once

#include <fcntl.h>

#include <filesystem>

namespace testutil {

class LockHolder {
  public:
    // F_WRLCK or F_RDLCK on `path`, which must exist.
    explicit LockHolder(const std::filesystem::path& path, short type = F_WRLCK);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return fd_ >= 0; }
    void release();

  private:
    int fd_ = -1;
};

}  // namespace testutil
