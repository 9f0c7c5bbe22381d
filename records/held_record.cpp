#include "records/held_record.h"

#include <algorithm>
#include <functional>

#include "records/rewrite.h"

namespace records {

namespace {

// Takes the file's lock, on the file now at its name (a rewrite may have replaced it).
void lock_current(RecordFile& file) {
    file.file().lock();
    while (!file.file().is_at(file.name())) {
        file = RecordFile(file.name(), file.record_size());
        file.file().lock();
    }
}

struct Unlock {
    RecordFile& file;
    ~Unlock() { file.file().unlock(); }
};

// Calls `each` with the number and bytes of every whole record, reading in large blocks.
void each_record(RecordFile& file, const std::function<void(long, std::string_view)>& each) {
    const long count = file.count();
    const std::size_t size = file.record_size();
    const long per_block = std::max<long>(1, static_cast<long>((1 << 20) / size));
    std::string block;
    for (long first = 1; first <= count; first += per_block) {
        const long records = std::min(per_block, count - first + 1);
        block.resize(static_cast<std::size_t>(records) * size);
        const std::size_t got = file.file().read_at((first - 1) * static_cast<std::int64_t>(size),
                                                    block.data(), block.size());
        for (long i = 0; i < records; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * size;
            if (at + size > got) return;  // the file shrank meanwhile
            each(first + i, std::string_view(block).substr(at, size));
        }
    }
}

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
    each_record(file, [&](long n, std::string_view record) {
        if (record == held.bytes && ++twins == held.rank) {
            found.at = n;
            found.before = others;
            return;
        }
        if (record == bytes) ++others;
    });
    found.others = others;
    if (twins != held.twins) found.at = 0;
    return found;
}

}  // namespace

std::optional<HeldRecord> hold_record(RecordFile& file, long n, std::string_view bytes) {
    lock_current(file);
    const Unlock unlock{file};
    if (n < 1 || n > file.count() || file.read(n) != bytes) return std::nullopt;
    HeldRecord held{n, std::string(bytes), 0, 0};
    each_record(file, [&](long at, std::string_view record) {
        if (record != bytes) return;
        ++held.twins;
        if (at <= n) ++held.rank;
    });
    return held;
}

long find_held(RecordFile& file, const HeldRecord& held) {
    return find(file, held, held.bytes).at;
}

bool write_held(RecordFile& file, HeldRecord& held, std::string_view bytes) {
    lock_current(file);
    const Unlock unlock{file};
    const Found found = find(file, held, bytes);
    if (found.at == 0) return false;
    // The lock is held on this same open file, so the write's own lock changes nothing.
    file.write(found.at, bytes);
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
        [&] { return removed && twins == held.twins; });
    if (kept && removed_at) *removed_at = at;
    return kept.has_value();
}

}  // namespace records
