// Screen files: CP437 text with ANSI sequences and CR LF line ends, copied into the model
// line by line, each line followed by CR LF. A character 26 ends the file.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kit/ansi.h"
#include "kit/console.h"
#include "kit/file_error.h"

namespace kit {

namespace {

// Installation files are matched without regard to case (MENU1.ANS is menu1.ans).
std::string any_case(const std::string& name) {
    if (access(name.c_str(), F_OK) == 0) return name;
    DIR* dir = opendir(".");
    if (!dir) return name;
    std::string found = name;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Only a regular file is read: a FIFO would make the open or a read wait forever, a device
// such as /dev/zero would never end. O_NONBLOCK keeps the open from waiting on a FIFO and is
// cleared once the file is known to be regular.
std::string read_whole_file(const std::string& name) {
    int fd;
    do {
        fd = open(any_case(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(name, errno);
    const auto fail = [&](auto reason) {
        close(fd);
        throw FileError(name, reason);
    };
    struct stat st;
    if (fstat(fd, &st) != 0) fail(errno);
    if (!S_ISREG(st.st_mode)) fail("is not a regular file");
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
    const std::string too_large = "larger than " + std::to_string(largest_screen_file) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > largest_screen_file) fail(too_large);
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(errno);
        if (got == 0) break;
        if (bytes.size() + static_cast<size_t>(got) > largest_screen_file) fail(too_large);
        bytes.append(block, static_cast<size_t>(got));
    }
    close(fd);
    return bytes;
}

}  // namespace

void show_screen_file(const std::string& name) {
    std::string bytes = read_whole_file(name);
    const size_t end_mark = bytes.find('\x1a');
    if (end_mark != std::string::npos) bytes.resize(end_mark);

    AnsiInterpreter ansi(screen);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = (end == std::string::npos) ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        ansi.feed(std::string_view(bytes).substr(start, end - start));
        ansi.feed("\r\n");
        start = next;
    }
}

}  // namespace kit
