// Screen files: CP437 text with ANSI sequences and CR LF line ends, copied into the model
// line by line, each line followed by CR LF. A character 26 ends the file.
#include <string>

#include "files/file_error.h"
#include "files/file_names.h"
#include "files/read_whole.h"
#include "kit/ansi.h"
#include "kit/console.h"

namespace kit {

namespace {

// Installation files are matched without regard to case (MENU1.ANS is menu1.ans); messages
// name the file as asked for. Only a regular file is read (a FIFO would make a read wait
// forever, a device such as /dev/zero would never end), and links by the rule of every file.
std::string read_whole_file(const std::string& name) {
    try {
        return files::read_whole(files::resolve_name(name), largest_screen_file);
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
