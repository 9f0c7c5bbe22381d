// The pltoigm.dat reader: any bytes give either a name that fits a Name field, taken from the
// text and holding no line break, or a refusal that is safe to print: no C0, DEL or C1 byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/printable.h"
#include "fuzz_check.h"
#include "morvakia/hand_off.h"
#include "records/character.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const morvakia::HandOff hand_off = morvakia::read_hand_off(bytes);
    if (hand_off.refusal.empty()) {
        FUZZ_CHECK(!hand_off.name.empty());
        FUZZ_CHECK(hand_off.name.size() <= records::Character::name_width);
        FUZZ_CHECK(hand_off.name.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(bytes.find(hand_off.name) != std::string_view::npos);
    } else {
        FUZZ_CHECK(hand_off.name.empty() || hand_off.name.size() > records::Character::name_width);
        for (char c : hand_off.refusal) {
            const auto b = static_cast<unsigned char>(c);
            FUZZ_CHECK(b >= 0x20 && !(b >= 0x7F && b <= 0x9F));
        }
    }
    const std::string shown = files::printable(bytes);
    for (char c : shown) {
        const auto b = static_cast<unsigned char>(c);
        FUZZ_CHECK(b >= 0x20 && !(b >= 0x7F && b <= 0x9F));
    }
    FUZZ_CHECK(files::printable(shown) == shown);
    return 0;
}
