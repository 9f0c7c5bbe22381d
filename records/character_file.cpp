/*
 * Reads, holds, saves and removes character records, with one global current_record for editing.
 * find_by_name and open_record fill it through hold_as_current, save_current_record writes the
 * edited character back by way of the held bytes, and both removals drop it when it belongs to the
 * file being rewritten. Since there is only one, opening another record discards unsaved edits.
 */
#include "records/character_file.h"

#include <stdexcept>

#include "files/file_names.h"
#include "records/field.h"
#include "records/held_record.h"
#include "records/rewrite.h"

namespace records {

CurrentRecord current_record;

long count_records(const std::string& file_name) {
    return RecordFile(file_name, Character::size, Access::read_only).count();
}

Character read_record(RecordFile& file, long n) {
    return Character::decode(file.read(n));
}

void write_record(RecordFile& file, long n, const Character& character) {
    file.write(n, character.encode());
}

namespace {

// Record n of the open file becomes the current record, when it still holds `bytes`.
bool hold_as_current(RecordFile& file, long n, const std::string& bytes) {
    std::optional<HeldRecord> held = hold_record(file, n, bytes);
    if (!held) return false;
    current_record.character = Character::decode(held->bytes);
    current_record.held = std::move(*held);
    // Moved last, once the hold has succeeded; the caller's file is spent from here on.
    current_record.file.emplace(std::move(file));
    return true;
}

}  // namespace

bool find_by_name(const std::string& file_name, const std::string& name) {
    // Cleared before the search, so a failure leaves no earlier record that a later save could
    // write.
    current_record = CurrentRecord();
    RecordFile file(file_name, Character::size);
    long n = file.find(Character::name_offset, fixed_text(name, Character::name_width));
    if (n == 0) return false;
    // False when it changed in the moment between.
    return hold_as_current(file, n, file.read(n));
}

std::optional<HeldRecord> hold_character(const std::string& file_name, long n,
                                         const std::string& bytes) {
    RecordFile file(file_name, Character::size);
    return hold_record(file, n, bytes);
}

bool open_record(const std::string& file_name, long n, const std::string& bytes) {
    current_record = CurrentRecord();
    RecordFile file(file_name, Character::size);
    return hold_as_current(file, n, bytes);
}

bool save_current_record() {
    if (!current_record.file) throw std::logic_error("save_current_record without a record");
    // write_held refreshes held after a success, so the same record can be saved again without
    // reopening it.
    return write_held(*current_record.file, current_record.held, current_record.character.encode());
}

namespace {

void release_current_record_of(const std::string& file_name) {
    if (current_record.file && current_record.file->name() == files::resolve_name(file_name))
        current_record = CurrentRecord();
}

}  // namespace

bool remove_record(const std::string& file_name, const HeldRecord& held, long* removed_at) {
    // Released before the outcome is known, so unsaved edits are gone even when the result is
    // false.
    release_current_record_of(file_name);
    return remove_held(file_name, "temp.dat", Character::size, held, removed_at);
}

void remove_by_name(const std::string& file_name, const std::string& name) {
    release_current_record_of(file_name);
    // Padded like the field itself: "Bob" becomes 3 letters and 22 blanks, and every record with
    // exactly those name bytes is dropped, not just the first.
    const std::string key = fixed_text(name, Character::name_width);
    rewrite_records(file_name, "temp.dat", Character::size, [&](std::string_view record) {
        return record.substr(Character::name_offset, Character::name_width) != key;
    });
}

}  // namespace records
