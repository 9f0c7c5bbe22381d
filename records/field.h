// Field rules shared by every record: fixed-width CP437 text, blank padded and cut to its
// width, and 32-bit signed numbers stored least significant byte first. Offsets count from
// the start of the record, from 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// The text cut to `width` characters or padded with blanks up to it.
std::string fixed_text(std::string_view text, std::size_t width);
// The text without its trailing blanks.
std::string_view trim_right(std::string_view text);
// True when the text holds only blanks (an empty text counts as blank).
bool is_blank(std::string_view text);

// The `width` bytes at `offset`, trailing blanks kept.
std::string get_text(std::string_view bytes, std::size_t offset, std::size_t width);
void put_text(std::string& bytes, std::size_t offset, std::size_t width, std::string_view text);

std::int32_t get_int32(std::string_view bytes, std::size_t offset);
void put_int32(std::string& bytes, std::size_t offset, std::int32_t value);

// A record's layout as tables: where each text field lies, how wide it is and the member that
// holds it; where each number lies and its member.
template <class Record>
struct TextField {
    std::size_t offset;
    std::size_t width;
    std::string Record::*member;
};

template <class Record>
struct NumberField {
    std::size_t offset;
    std::int32_t Record::*member;
};

// The fields of the tables read from a record's bytes into `record`.
template <class Record, std::size_t texts, std::size_t numbers>
void get_fields(std::string_view bytes, Record& record,
                const TextField<Record> (&text_fields)[texts],
                const NumberField<Record> (&number_fields)[numbers]) {
    for (const auto& f : text_fields) record.*f.member = get_text(bytes, f.offset, f.width);
    for (const auto& f : number_fields) record.*f.member = get_int32(bytes, f.offset);
}

// The fields of the tables written from `record` into its bytes.
template <class Record, std::size_t texts, std::size_t numbers>
void put_fields(std::string& bytes, const Record& record,
                const TextField<Record> (&text_fields)[texts],
                const NumberField<Record> (&number_fields)[numbers]) {
    for (const auto& f : text_fields) put_text(bytes, f.offset, f.width, record.*f.member);
    for (const auto& f : number_fields) put_int32(bytes, f.offset, record.*f.member);
}

// Throws std::invalid_argument unless `bytes` is exactly `size` long (a caller's mistake).
void check_record_size(std::string_view bytes, std::size_t size, const char* record);

}  // namespace records
