/*
 * Turns text into fixed 75-byte records and moves them through RecordFile. Text is brought to full
 * width before it is written or searched for. The calls by file name open the file for one
 * operation, and get and put then pass it to their overload on an open file.
 */
#include "records/text_line.h"

#include <cstdio>

#include "records/date.h"
#include "records/field.h"

namespace records {

TextLine TextLine::decode(std::string_view bytes) {
    check_record_size(bytes, size, "text line");
    return {std::string(bytes)};
}

std::string TextLine::encode() const {
    return fixed_text(text, size);
}

std::string day_file_name() {
    return date_text().substr(3, 2) + ".dat";
}

std::string day_file_name(int day) {
    char name[16];
    // Day 7 gives "07.dat"; even the longest int, -2147483648, just fits the 16 bytes with its
    // terminator.
    std::snprintf(name, sizeof name, "%02d.dat", day);
    return name;
}

long line_count(const std::string& file_name) {
    return RecordFile(file_name, TextLine::size, Access::read_only).count();
}

std::string get_line(RecordFile& file, long n) {
    return file.read(n);
}

std::string get_line(const std::string& file_name, long n) {
    RecordFile file(file_name, TextLine::size, Access::read_only);
    return get_line(file, n);
}

void put_line(RecordFile& file, long n, std::string_view text) {
    file.write(n, fixed_text(text, TextLine::size));
}

void put_line(const std::string& file_name, long n, std::string_view text) {
    RecordFile file(file_name, TextLine::size);
    put_line(file, n, text);
    file.close();
}

long append_line(const std::string& file_name, std::string_view text) {
    RecordFile file(file_name, TextLine::size);
    const long n = file.append(fixed_text(text, TextLine::size));
    file.close();
    return n;
}

bool replace_line(const std::string& file_name, std::string_view old_text,
                  std::string_view new_text) {
    RecordFile file(file_name, TextLine::size);
    // The search text is widened like the stored lines, so old_text matches without its padding.
    const long n = file.find(0, fixed_text(old_text, TextLine::size));
    // Records count from 1, so 0 means no match, and returning here skips the write.
    if (n == 0) return false;
    put_line(file, n, new_text);
    file.close();
    return true;
}

}  // namespace records
