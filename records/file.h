// An open file of the game directory: owns its descriptor, is movable but not copyable,
// retries calls cut short by a signal and throws FileError ("NAME: REASON") on any failure.
// Offsets are bytes from the start of the file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace records {

// A failed file operation; what() is "NAME: REASON", REASON being strerror(error).
class FileError : public std::runtime_error {
  public:
    FileError(const std::string& name, int error);
    const std::string& name() const { return name_; }
    int error() const { return error_; }

  private:
    std::string name_;
    int error_;
};

class File {
  public:
    File() = default;
    // Opens `name` with open(2) flags; O_CLOEXEC is always added.
    static File open(const std::string& name, int flags, mode_t mode = 0666);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    struct stat status() const;
    std::int64_t size() const;
    // Reads up to n bytes at the current position; fewer only at end of file.
    std::size_t read(char* data, std::size_t n);
    // Reads up to n bytes at `offset`; fewer only at end of file.
    std::size_t read_at(std::int64_t offset, char* data, std::size_t n);
    // Writes all of `data` at the current position, or throws.
    void write(std::string_view data);
    void write_at(std::int64_t offset, std::string_view data);
    void sync();
    // Closes and reports a failure; the destructor closes silently.
    void close();

  private:
    File(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    [[noreturn]] void fail() const;

    int fd_ = -1;
    std::string name_;
};

}  // namespace records
