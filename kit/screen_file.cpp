// Screen files: CP437 text with ANSI sequences and CR LF line ends, copied into the model
// line by line, each line followed by CR LF. A character 26 ends the file.
#include <fcntl.h>

#include <string>

#include "files/file.h"
#include "files/file_names.h"
#include "kit/ansi.h"
#include "kit/console.h"

namespace kit {

namespace {

// Installation files are matched without regard to case (MENU1.ANS is menu1.ans); messages
// name the file as asked for. Only a regular file is read (a FIFO would make a read wait
// forever, a device such as /dev/zero would never end), and links by the rule of every file.
std::string read_whole_file(const std::string& name) {
    const std::string too_large = "larger than " + std::to_string(largest_screen_file) + " bytes";
    try {
        files::File file = files::File::open(files::resolve_name(name), O_RDONLY);
        if (static_cast<unsigned long long>(file.size()) > largest_screen_file)
            throw files::FileError(name, too_large);
        std::string bytes;
        char block[65536];
        while (const std::size_t got = file.read(block, sizeof block)) {
            if (bytes.size() + got > largest_screen_file) throw files::FileError(name, too_large);
            bytes.append(block, got);
        }
        return bytes;
    } catch (const files::FileError& e) {
        throw e.renamed(name);
    }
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
