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

bool find_by_name(const std::string& file_name, const std::string& name) {
    current_record = CurrentRecord();
    RecordFile file(file_name, Character::size);
    long n = file.find(Character::name_offset, fixed_text(name, Character::name_width));
    if (n == 0) return false;
    current_record.held = file.read(n);
    current_record.character = Character::decode(current_record.held);
    current_record.number = n;
    current_record.file.emplace(std::move(file));
    return true;
}

bool open_record(const std::string& file_name, long n, const std::string& held) {
    current_record = CurrentRecord();
    RecordFile file(file_name, Character::size);
    n = find_held(file, n, held);
    if (n == 0) return false;
    current_record.held = held;
    current_record.character = Character::decode(held);
    current_record.number = n;
    current_record.file.emplace(std::move(file));
    return true;
}

bool save_current_record() {
    if (!current_record.file) throw std::logic_error("save_current_record without a record");
    const std::string bytes = current_record.character.encode();
    if (!write_held(*current_record.file, current_record.number, current_record.held, bytes))
        return false;
    current_record.held = bytes;
    return true;
}

namespace {

void release_current_record_of(const std::string& file_name) {
    if (current_record.file && current_record.file->name() == files::resolve_name(file_name))
        current_record = CurrentRecord();
}

}  // namespace

bool remove_record(const std::string& file_name, long n, const std::string& held,
                   long* removed_at) {
    release_current_record_of(file_name);
    return remove_held(file_name, "temp.dat", Character::size, n, held, removed_at);
}

void remove_by_name(const std::string& file_name, const std::string& name) {
    release_current_record_of(file_name);
    const std::string key = fixed_text(name, Character::name_width);
    rewrite_records(file_name, "temp.dat", Character::size, [&](std::string_view record) {
        return record.substr(Character::name_offset, Character::name_width) != key;
    });
}

}  // namespace records
