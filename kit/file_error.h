// A file operation that failed: what() is "FILE: REASON", as the programs report it.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kit {

struct FileError : std::runtime_error {
    FileError(const std::string& file, int error)
        : std::runtime_error(file + ": " + std::strerror(error)), file(file), error(error) {}
    // A refusal of our own: "FILE: REASON"; error is then 0.
    FileError(const std::string& file, const std::string& reason)
        : std::runtime_error(file + ": " + reason), file(file), error(0) {}
    std::string file;
    int error;
};

}  // namespace kit
