#include "caretaker/messages/filter_pass.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "caretaker/messages/profanity.h"
#include "caretaker/messages/progress.h"
#include "records/kept_files.h"
#include "records/record_file.h"
#include "records/text_line.h"

namespace caretaker::messages {

namespace {

constexpr std::size_t line_size = records::TextLine::size;
constexpr std::size_t block_lines = (1 << 20) / line_size;

}  // namespace

long filter_line_file(const std::string& name, std::string* left) {
    records::RecordFile file(name, line_size);
    const long n = file.count();
    ProgressBar bar;
    std::vector<char> block(block_lines * line_size);
    long changed = 0;
    for (long first = 1; first <= n; first += static_cast<long>(block_lines)) {
        const long lines = std::min(static_cast<long>(block_lines), n - first + 1);
        const std::int64_t offset = (first - 1) * static_cast<std::int64_t>(line_size);
        const std::size_t wanted = static_cast<std::size_t>(lines) * line_size;
        const std::size_t got = file.file().read_at(offset, block.data(), wanted);
        // A line past the end (the file got shorter) reads as blanks, which hold no word.
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(got),
                  block.begin() + static_cast<std::ptrdiff_t>(wanted), ' ');
        for (long i = 0; i < lines; ++i) {
            std::span<char> line(block.data() + i * line_size, line_size);
            // A line to mask is read again and masked under the lock, so that a line another
            // program replaced since the block was read is judged as it is now.
            if (mask_profanity(line) && file.update(first + i, [](std::string& now) {
                    return mask_profanity(std::span<char>(now.data(), now.size()));
                }))
                ++changed;
            bar.show(filter_progress(first + i, n));
        }
    }
    if (changed > 0) file.sync();
    if (left && changed > 0) {
        const records::RecordFile::Locked locked = file.lock();
        *left = records::fingerprint(locked.file);
    }
    file.close();
    return changed;
}

}  // namespace caretaker::messages
