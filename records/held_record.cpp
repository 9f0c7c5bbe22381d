/*
 * Identifies a record by its content, since its number may shift. hold_record counts the identical
 * records and notes the rank; find and remove_held count again in file order, and a different
 * total means the record can't be told from its twins, so the change is refused.
 */
#include "records/held_record.h"

#include "records/rewrite.h"

namespace records {

namespace {

// Where the held record is now (0: changed elsewhere), and how the records holding `bytes`,
// the bytes about to be written there, stand around it.
struct Found {
    long at = 0;
    long others = 0;  // records holding `bytes`, the one at `at` left out
    long before = 0;  // of them, those before it
};

Found find(RecordFile& file, const HeldRecord& held, std::string_view bytes) {
    Found found;
    long twins = 0;
    long others = 0;
    file.each_record([&](long n, std::string_view record) {
        // The count rises only on equal bytes, and the scan goes on past the match because the
        // total is still needed.
        if (record == held.bytes && ++twins == held.rank) {
            found.at = n;
            found.before = others;
            return true;
        }
        if (record == bytes) ++others;
        return true;
    });
    found.others = others;
    // Held as 2 of 3 with only two left, the second may be another record, so at goes back to 0.
    if (twins != held.twins) found.at = 0;
    return found;
}

}  // namespace

std::optional<HeldRecord> hold_record(RecordFile& file, long n, std::string_view bytes) {
    const RecordFile::Locked locked = file.lock();
    if (n < 1 || n > file.count() || file.read(n) != bytes) return std::nullopt;
    HeldRecord held{n, std::string(bytes), 0, 0};
    file.each_record([&](long at, std::string_view record) {
        if (record != bytes) return true;
        ++held.twins;
        if (at <= n) ++held.rank;
        return true;
    });
    return held;
}

long find_held(RecordFile& file, const HeldRecord& held) {
    return find(file, held, held.bytes).at;
}

bool write_held(RecordFile& file, HeldRecord& held, std::string_view bytes) {
    const RecordFile::Locked locked = file.lock();
    const Found found = find(file, held, bytes);
    if (found.at == 0) return false;
    file.write(locked, found.at, bytes);
    // Writing B over A at record 4, with B already at 2 and 7, gives others 2 and before 1, so
    // twins 3 and rank 2.
    held = HeldRecord{found.at, std::string(bytes), found.others + 1, found.before + 1};
    return true;
}

bool remove_held(const std::string& name, const std::string& scratch_name, std::size_t record_size,
                 const HeldRecord& held, long* removed_at) {
    long twins = 0, position = 0, at = 0;
    bool removed = false;
    const std::optional<long> kept = rewrite_records_if(
        name, scratch_name, record_size,
        [&](std::string_view record) {
            ++position;
            if (record != held.bytes || ++twins != held.rank) return true;
            removed = true;
            at = position;
            return false;
        },
        [&](files::File&) { return removed && twins == held.twins; });
    // Set only after the rewrite went through; on false the caller's value is untouched.
    if (kept && removed_at) *removed_at = at;
    return kept.has_value();
}

}  // namespace records
