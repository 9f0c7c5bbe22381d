// Byte streams through the key decoder, split at every point: the keys do not depend on how
// the bytes were cut into reads, and after the short wait nothing is left pending.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "kit/keyboard.h"

namespace {

std::string decode(kit::Charset charset, std::string_view first, std::string_view second) {
    kit::KeyDecoder decoder(charset);
    std::string keys;
    decoder.feed(first, keys);
    decoder.feed(second, keys);
    decoder.timeout(keys);
    FUZZ_CHECK(!decoder.pending());
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 512) return 0;  // every split of a long input costs too much
    const kit::Charset charset = data[0] & 1 ? kit::Charset::utf8 : kit::Charset::cp437;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string whole = decode(charset, bytes, {});
    for (size_t cut = 1; cut < bytes.size(); ++cut)
        FUZZ_CHECK(decode(charset, bytes.substr(0, cut), bytes.substr(cut)) == whole);
    return 0;
}
