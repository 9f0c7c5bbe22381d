#include "records/held_record.h"

#include <algorithm>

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

}  // namespace

long find_held(RecordFile& file, long n, std::string_view held) {
    const long count = file.count();
    if (n >= 1 && n <= count && file.read(n) == held) return n;
    const long per_block = std::max<long>(1, static_cast<long>((1 << 20) / file.record_size()));
    const std::size_t size = file.record_size();
    std::string block;
    long found = 0;
    for (long first = 1; first <= count; first += per_block) {
        const long records = std::min(per_block, count - first + 1);
        block.resize(static_cast<std::size_t>(records) * size);
        const std::size_t got = file.file().read_at((first - 1) * static_cast<std::int64_t>(size),
                                                    block.data(), block.size());
        for (long i = 0; i < records; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * size;
            if (at + size > got) break;
            if (std::string_view(block).substr(at, size) != held) continue;
            if (found != 0) return 0;
            found = first + i;
        }
    }
    return found;
}

bool write_held(RecordFile& file, long& n, std::string_view held, std::string_view bytes) {
    lock_current(file);
    struct Unlock {
        RecordFile& file;
        ~Unlock() { file.file().unlock(); }
    } unlock{file};
    const long at = find_held(file, n, held);
    if (at == 0) return false;
    // The lock is held on this same open file, so the write's own lock changes nothing.
    file.write(at, bytes);
    n = at;
    return true;
}

bool remove_held(const std::string& name, const std::string& scratch_name, std::size_t record_size,
                 long n, std::string_view held, long* removed_at) {
    long at = 0;
    {
        RecordFile file(name, record_size, Access::read_only);
        at = find_held(file, n, held);
    }
    if (at == 0) return false;
    // The rewrite holds the lock; a record that moved since the look above is not removed.
    long position = 0;
    bool removed = false;
    rewrite_records(name, scratch_name, record_size, [&](std::string_view record) {
        if (++position != at || record != held) return true;
        removed = true;
        return false;
    });
    if (removed && removed_at) *removed_at = at;
    return removed;
}

}  // namespace records
