/*
 * File helpers for tests, with two guards that undo their work in their destructors: one removes a
 * directory, the other restores the current one.
 */
#include "util/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef ORVANE_SOURCE_DIR
// This fallback is relative, so it follows the current directory, which InDirectory changes.
#define ORVANE_SOURCE_DIR "."
#endif

namespace testutil {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors go to ec, since an exception leaving a destructor would end the test program.
    std::error_code ec;
    // A test may have taken the owner's rights away; without them the entries could not be
    // removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

InDirectory::InDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    // A file that cannot be opened reads as "", just like an empty one.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void copy_installation_files(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SOURCE_DIR "/data")) {
        if (entry.path().extension() == ".ans" || entry.path().extension() == ".map")
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace testutil
