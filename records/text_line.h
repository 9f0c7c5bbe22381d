// The 75-byte text-line record of the line files (rn.dat, wall.dat, the day files 01.dat to
// 31.dat), one line per record, and the line operations. Each operation by file name opens
// the file (creating it when missing), acts and closes it again; the overloads on an open
// RecordFile serve a pass that keeps one file open.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/record_file.h"

namespace records {

struct TextLine {
    static constexpr std::size_t size = 75;

    std::string text;  // 75 at offset 0

    static TextLine decode(std::string_view bytes);
    std::string encode() const;
};

// Today's day file: the day of the month from date_text(), two digits, and ".dat".
std::string day_file_name();
// The day file of day d (1 to 31): "01.dat" to "31.dat".
std::string day_file_name(int day);

long line_count(const std::string& file_name);
// Record n as 75 characters; a record past the end reads as blanks.
std::string get_line(const std::string& file_name, long n);
std::string get_line(RecordFile& file, long n);
// Stores the text, padded or cut to 75 characters, as record n (1 to line_count + 1).
void put_line(const std::string& file_name, long n, std::string_view text);
void put_line(RecordFile& file, long n, std::string_view text);
// Appends the text as a new line; returns its number.
long append_line(const std::string& file_name, std::string_view text);
// Overwrites the first record equal to old_text (as 75 characters) with new_text; returns
// whether one matched. No match leaves the file unchanged.
bool replace_line(const std::string& file_name, std::string_view old_text,
                  std::string_view new_text);

}  // namespace records
