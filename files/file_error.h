// A file operation that failed: what() is "NAME: REASON", as the programs report it, REASON
// being strerror(error) or, for a refusal of our own, the reason given (error() is then 0).
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace files {

class FileError : public std::runtime_error {
  public:
    FileError(const std::string& name, int error) : FileError(name, error, std::strerror(error)) {}
    FileError(const std::string& name, const std::string& reason) : FileError(name, 0, reason) {}
    const std::string& name() const { return name_; }
    int error() const { return error_; }
    // The REASON part of what().
    // The same failure told of the file by another of its names.
    FileError renamed(const std::string& name) const { return FileError(name, error_, reason_); }

  private:
    FileError(const std::string& name, int error, const std::string& reason)
        : std::runtime_error(name + ": " + reason), name_(name), error_(error), reason_(reason) {}

    std::string name_;
    int error_;
    std::string reason_;
};

// What is at the name is not a regular file (a FIFO, a device, a directory where a file was
// asked for): "NAME: is not a regular file".
class NotRegularFile : public FileError {
  public:
    explicit NotRegularFile(const std::string& name) : FileError(name, "is not a regular file") {}
};

}  // namespace files
