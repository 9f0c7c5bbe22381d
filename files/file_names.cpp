/*
 * Finds files without regard to case by folding names and comparing them with a sorted directory
 * listing. resolve_name looks for the exact spelling first and lists the directory only when that
 * fails. Both directory_entries overloads pass a stream to names_in, which closes it on return or
 * throw.
 */
#include "files/file_names.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "files/file.h"

namespace files {

std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

namespace {

std::vector<std::string> names_in(DIR* opened, const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opened, closedir);
    if (!dir) throw FileError(path, errno);
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, so errno is cleared before every call
    // to tell them apart.
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
        errno = 0;
    }
    if (errno != 0) throw FileError(path, errno);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> directory_entries(const std::string& path) {
    return names_in(opendir(path.c_str()), path);
}

std::vector<std::string> directory_entries(int fd, const std::string& shown) {
    DIR* dir = fdopendir(fd);
    // A failed fdopendir leaves the descriptor with us; errno is kept because close may change it.
    if (!dir) {
        const int error = errno;
        ::close(fd);
        throw FileError(shown, error);
    }
    return names_in(dir, shown);
}

std::vector<std::string> all_spellings(const std::string& name, const std::string& dir) {
    const std::string wanted = lower_case(name);
    std::vector<std::string> found;
    for (std::string& entry : directory_entries(dir))
        if (lower_case(entry) == wanted) found.push_back(std::move(entry));
    return found;
}

std::string resolve_name(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    struct stat st;
    // lstat lets a link with a missing target count as an existing name.
    if (lstat(name.c_str(), &st) == 0) return name;
    std::vector<std::string> found = all_spellings(name);
    // Among several spellings the first in byte order wins: PLAYER.DAT before Player.dat.
    return found.empty() ? lower_case(name) : found.front();
}

}  // namespace files
