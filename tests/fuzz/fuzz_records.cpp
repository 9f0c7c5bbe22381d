// Every record's decode and encode: decoding any bytes and encoding the result gives back
// every byte, spare and unknown ones included.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "records/character.h"
#include "records/mail.h"
#include "records/module_entry.h"
#include "records/monster.h"
#include "records/text_line.h"

namespace {

// The input's bytes, repeated or cut to one record of `size`.
std::string record_of(std::string_view bytes, size_t size) {
    std::string record;
    while (record.size() < size) record.append(bytes.substr(0, size - record.size()));
    return record;
}

template <typename Record>
void round_trip(std::string_view bytes) {
    const std::string record = record_of(bytes, Record::size);
    FUZZ_CHECK(Record::decode(record).encode() == record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    round_trip<records::Character>(bytes);
    round_trip<records::Monster>(bytes);
    round_trip<records::TextLine>(bytes);
    round_trip<records::Mail>(bytes);
    round_trip<records::ModuleEntry>(bytes);
    return 0;
}
