// The profanity filter masks exactly what the rule as written masks, byte for byte, on a line
// of any length and content, and a filtered line holds nothing more to mask.
#include <cstdint>
#include <string>

#include "caretaker/messages/profanity.h"
#include "fuzz_check.h"
#include "util/profanity_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string fast = line, literal = line;
    const bool fast_changed = caretaker::messages::mask_profanity(fast);
    const bool literal_changed = testutil::mask_profanity_literal(literal);
    FUZZ_CHECK(fast == literal);
    FUZZ_CHECK(fast_changed == literal_changed);
    FUZZ_CHECK(fast_changed == (fast != line));
    FUZZ_CHECK(!caretaker::messages::mask_profanity(fast));
    return 0;
}
