// The player editor's list screen on a player.dat of 100,000 characters: CPU time per key
// (drawing the list into the model and presenting it, as the terminal would) and what the
// listing reads from the file per key. Prints figures; asserts nothing.
#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "files/testing/seams.h"
#include "kit/console.h"
#include "kit/present.h"
#include "records/character.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

struct Reads {
    long calls = 0;
    long long bytes = 0;
};
Reads reads;

ssize_t counted_pread(int fd, void* data, size_t n, off_t offset) {
    ++reads.calls;
    const ssize_t got = files::real_system_calls.pread(fd, data, n, offset);
    if (got > 0) reads.bytes += got;
    return got;
}

ssize_t counted_read(int fd, void* data, size_t n) {
    ++reads.calls;
    const ssize_t got = files::real_system_calls.read(fd, data, n);
    if (got > 0) reads.bytes += got;
    return got;
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The keys of the script, each after presenting the model as the terminal does.
class PresentingKeys : public kit::KeySource {
  public:
    explicit PresentingKeys(std::string keys) : keys_(std::move(keys)) {}
    unsigned char next_key() override {
        presented_bytes += kit::present(shown_, kit::screen, kit::Charset::utf8).size();
        if (pos_ >= keys_.size()) throw kit::ScriptEnd();
        return static_cast<unsigned char>(keys_[pos_++]);
    }
    std::size_t presented_bytes = 0;

  private:
    kit::Shown shown_;
    std::string keys_;
    std::size_t pos_ = 0;
};

// Runs the player editor on the keys; the CPU seconds it took.
double run_keys(const std::string& keys) {
    PresentingKeys script(keys);
    kit::set_key_source(&script);
    const double start = cpu_seconds();
    try {
        caretaker::player_editor();
    } catch (const kit::ScriptEnd&) {
    }
    kit::set_key_source(nullptr);
    return cpu_seconds() - start;
}

}  // namespace

int main() {
    constexpr long characters = 100000;
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    {
        std::ofstream out("player.dat", std::ios::binary);
        for (long i = 0; i < characters; ++i) {
            records::Character c;
            c.name = "HERO " + std::to_string(i + 1);
            c.title = "Title";
            c.level = static_cast<std::int32_t>(i % 9 + 1);
            c.experience = static_cast<std::int32_t>(i * 13);
            out << testutil::character_bytes(c);
        }
    }

    // The start alone (banner, first listing), then the start and many keys: the difference
    // is what the keys cost.
    const double start_only = run_keys("");
    std::string keys;
    for (int i = 0; i < 4000; ++i) keys += i % 500 < 400 ? '2' : '8';
    const long key_count = static_cast<long>(keys.size());
    files::SystemCalls saved = files::system_calls;
    files::system_calls.pread = counted_pread;
    files::system_calls.read = counted_read;
    const double with_keys = run_keys(keys);
    const Reads with_key_reads = reads;
    reads = Reads{};
    run_keys("");
    const Reads start_reads = reads;
    files::system_calls = saved;

    const double per_key = (with_keys - start_only) / static_cast<double>(key_count);
    const double reads_per_key =
        static_cast<double>(with_key_reads.calls - start_reads.calls) / key_count;
    const double bytes_per_key =
        static_cast<double>(with_key_reads.bytes - start_reads.bytes) / key_count;
    std::printf("player.dat of %ld characters (%ld bytes)\n", characters,
                characters * static_cast<long>(records::Character::size));
    std::printf("list screen: %.3f ms CPU per key (%ld keys, presenting each frame)\n",
                per_key * 1000, key_count);
    std::printf("list screen: %.1f reads, %.0f bytes read per key (%.1f records)\n", reads_per_key,
                bytes_per_key, bytes_per_key / records::Character::size);
    return 0;
}
